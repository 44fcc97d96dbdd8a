/*
 * Runs a seat from offer to sitting and back. Entering the area shows the sit button and
 * subscribes this seat to the hub's OnSit and OnStand; those events, not direct calls, lead to the
 * two placing methods. isInSittingArea marks the seated stretch, during which area entries and
 * exits are ignored. The hub shares the seated flag, the player body and the button with the other
 * seats.
 */
#include "interactions/sitting_area.h"

#include <cstddef>

#include "audio/main_button_handler.h"
#include "core/scene_fault.h"
#include "engine/base/log.h"
#include "engine/world/world.h"
#include "interactions/character_manager.h"
#include "missions/step_handler.h"

namespace {

// Looks the collider up on the object at each call; a missing object or collider is reported and
// the caller carries on.
void setColliderEnabled(const SittingArea& seat, eng::GameObject* o, const char* field, bool on) {
    eng::Collider* c = o ? o->getComponent<eng::Collider>() : nullptr;
    if (c)
        c->setEnabled(on);
    else
        reportSceneFault(seat, field, o ? "has no collider" : "is not set",
                         on ? "switching its collider on" : "switching its collider off");
}

}  // namespace

void SittingArea::missing(const char* field) const {
    reportSceneFault(*this, field, "is not set", "seat operation");
}

void SittingArea::start() {
    // The field is reflected, so loaded data could set it; left true, it would make the seat
    // ignore the player's entry.
    isInSittingArea = false;
}

void SittingArea::InsideSittingCollider() {
    // A trigger entry while seated must not show the sit button again or add a second pair of
    // listeners.
    if (isInSittingArea) return;
    CharacterManager* hub = CharacterManager::instance.get();
    if (!hub) {
        missing("CharacterManager.instance");
        return;
    }
    setActiveChecked(*hub, hub->SittingButton, "SittingButton", true, "offering the seat");
    // The listeners hold a handle and check it, so an event that outlives the seat does nothing.
    eng::Ref<SittingArea> self(this);
    sit_ = hub->OnSit.addListener([self] {
        if (SittingArea* s = self.get()) s->SetCharacterAtSittingPoint();
    });
    stand_ = hub->OnStand.addListener([self] {
        if (SittingArea* s = self.get()) s->SetCharacterAtStandingPoint();
    });
    hub->isInsideAnyArea = true;
}

void SittingArea::ExitSittingCollider() {
    // Leaving the area while seated must keep the OnStand listener and isInsideAnyArea, or the
    // stand button could no longer reach this seat.
    if (isInSittingArea) return;
    CharacterManager* hub = CharacterManager::instance.get();
    if (!hub) {
        missing("CharacterManager.instance");
        return;
    }
    setActiveChecked(*hub, hub->SittingButton, "SittingButton", false, "withdrawing the seat");
    // Every seat's run-time listeners go, as the hub keeps no record of whose they are.
    hub->OnSit.removeAllListeners();
    hub->OnStand.removeAllListeners();
    hub->isInsideAnyArea = false;
}

void SittingArea::SetCharacterAtSittingPoint() {
    CharacterManager* hub = CharacterManager::instance.get();
    if (!hub) {
        missing("CharacterManager.instance");
        return;
    }
    // Set before the player is moved and the colliders change, so an area exit caused by either is
    // ignored.
    isInSittingArea = true;
    setActiveChecked(*hub, hub->SittingButton, "SittingButton", false, "sitting down");
    hub->characterSetOnSit = true;
    eng::log::info("i am setting character on sitting point");
    ThirdPersonController* body = hub->cc.get();
    eng::GameObject* sit = PointtoSit.get();
    // A missing body or seat point skips only the placing: the colliders, buttons and mission step
    // below are still handled.
    if (!body)
        reportSceneFault(*hub, "cc", "is not set", "placing the player on the seat");
    else if (!sit)
        missing("PointtoSit");
    else {
        eng::Transform& player = body->transform();
        player.setPosition(sit->transform().position());
        player.setParent(&sit->transform());
        // An identity rotation relative to the new parent turns the player the way PointtoSit
        // faces, so it has to follow setParent.
        player.setLocalRotation(eng::Quat{});
    }
    setColliderEnabled(*this, referenceTable.get(), "referenceTable", false);
    setColliderEnabled(*this, gameObject().parent(), "the seat's parent", false);
    for (std::size_t i = 0; i < buttonsToDeactive.size(); ++i) {
        if (eng::Button* b = buttonsToDeactive[i].get())
            b->interactable = false;
        else
            reportSceneFault(*this, indexedField("buttonsToDeactive", i), "is not set",
                             "locking the button");
    }
    // The event fires each time the player sits down here, with no check of whether the step is
    // the current one.
    if (StepHandler* step = getComponent<StepHandler>())
        step->completeEvent.invoke();
    else
        reportSceneFault(*this, "StepHandler", "is not on the seat", "completing the step");
}

// Undoes the sitting down but does not bring back the sit button; the next accepted area entry
// does that.
void SittingArea::SetCharacterAtStandingPoint() {
    CharacterManager* hub = CharacterManager::instance.get();
    if (!hub) {
        missing("CharacterManager.instance");
        return;
    }
    eng::log::info("i am setting character on standing");
    hub->characterSetOnSit = false;
    ThirdPersonController* body = hub->cc.get();
    eng::GameObject* stand = PointtoStand.get();
    if (!body)
        reportSceneFault(*hub, "cc", "is not set", "standing the player up");
    else if (!stand)
        missing("PointtoStand");
    else
        body->transform().setPosition(stand->transform().position());
    // The player has been moved to PointtoStand by now, so the desk's collider does not come back
    // while they are still on the seat.
    setColliderEnabled(*this, referenceTable.get(), "referenceTable", true);
    // Done even when PointtoStand is missing, so the player does not stay a child of the seat.
    if (body) body->transform().setParent(nullptr);
    if (stand) stand->setActive(true);
    setColliderEnabled(*this, gameObject().parent(), "the seat's parent", true);
    // From here on, area entries and exits count again.
    isInSittingArea = false;
    for (std::size_t i = 0; i < buttonsToDeactive.size(); ++i) {
        eng::Button* b = buttonsToDeactive[i].get();
        if (!b) {
            reportSceneFault(*this, indexedField("buttonsToDeactive", i), "is not set",
                             "unlocking the button");
            continue;
        }
        // A button with a MainButtonHandler leaves its state to checkButton; others become
        // interactable whatever they were before sitting.
        if (MainButtonHandler* h = b->getComponent<MainButtonHandler>())
            h->checkButton();
        else
            b->interactable = true;
    }
}

void SittingArea::reflect(eng::Reflect<SittingArea>& r) {
    // Only the two area handlers are exposed as operations, since sitting and standing arrive
    // through the hub's events.
    r.op("InsideSittingCollider", &SittingArea::InsideSittingCollider);
    r.op("ExitSittingCollider", &SittingArea::ExitSittingCollider);
    r.field("isInSittingArea", &SittingArea::isInSittingArea);
    r.required("PointtoSit", &SittingArea::PointtoSit);
    r.required("PointtoStand", &SittingArea::PointtoStand);
    r.required("referenceTable", &SittingArea::referenceTable);
    r.required("buttonsToDeactive", &SittingArea::buttonsToDeactive);
}

void AISitting::reflect(eng::Reflect<AISitting>& r) {
    r.field("CharacterAnimator", &AISitting::CharacterAnimator);
}

void AISitting::start() {
    // The lookup overwrites whatever the reflected field held, so the animator has to be on this
    // same object.
    CharacterAnimator = getComponent<eng::Animator>();
    eng::Animator* a = CharacterAnimator.get();
    if (!a) {
        reportSceneFault(*this, "CharacterAnimator", "is not on the object", "sitting pose");
        return;
    }
    a->setBool("Sitting", true);
    a->play("Sitting1");
}
