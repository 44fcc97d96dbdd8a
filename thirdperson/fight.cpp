/*
 * Runs bouts between two fighters whose health is kept by the ThirdPersonController beside them. A
 * punch passes from one fighter's Punch to the other's takePunch and on to that controller, whose
 * onDead event ends the bout through the listener added in start. FightAI fights through the same
 * public calls, so the bout and cooldown checks hold for it too. HealthBar polls a controller, and
 * AmmoPickup gives rounds to a weapon.
 */
#include "thirdperson/fight.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
#include "engine/world/world.h"

using namespace eng;

// ---- Fighter --------------------------------------------------------------------------------

ThirdPersonController* MeleeFighter::body() {
    if (!cc_) cc_ = getComponent<ThirdPersonController>();
    return cc_.get();
}

float MeleeFighter::health() const {
    auto* c = getComponent<ThirdPersonController>();
    return c ? c->currentHealth : 0;
}

void MeleeFighter::start() {
    ThirdPersonController* c = body();
    if (!c) {
        thirdperson::reportMissing(*this, "ThirdPersonController");
        return;
    }
    // The listener resolves a handle on each call, so a death reported after this fighter is gone
    // does nothing.
    Ref<MeleeFighter> self(this);
    deathListener_ = c->onDead.addListener([self] {
        MeleeFighter* f = self.get();
        if (!f || !f->inBout_) return;
        // Ends the bout before the event: a further death stops at the check above, and a bout
        // restarted by a listener stays running.
        f->StopBout();
        if (auto* a = f->getComponent<Animator>()) a->play("KnockedOut");
        f->onKnockedOut.invoke();
    });
}

void MeleeFighter::StartBout() {
    if (ThirdPersonController* c = body()) c->resetHealth(static_cast<float>(c->maxHealth));
    inBout_ = true;
    blocking_ = false;
    nextPunch_ = 0;
    if (auto* a = getComponent<Animator>()) a->play("FightIdle");
}

void MeleeFighter::StopBout() {
    inBout_ = false;
    blocking_ = false;
}

void MeleeFighter::Punch() {
    Runtime& r = gameObject().runtime();
    if (!inBout_ || r.time().time < nextPunch_) return;
    // Spent even on a miss: after a punch at 10.0 with a cooldown of 0.5, calls before 10.5 are
    // ignored.
    nextPunch_ = r.time().time + punchCooldown;
    blocking_ = false;
    if (auto* a = getComponent<Animator>()) a->play("Punch");
    onPunch.invoke();
    MeleeFighter* o = opponent.get();
    if (!o || !o->inBout_) return;
    if (distance(thirdperson::flat(o->transform().position()),
                 thirdperson::flat(transform().position())) <= punchRange)
        o->takePunch(punchDamage);
}

void MeleeFighter::BlockDown() {
    if (!inBout_) return;
    blocking_ = true;
    if (auto* a = getComponent<Animator>()) a->play("Block");
}

void MeleeFighter::BlockUp() {
    // Once Punch has dropped the guard, a late release must not replace the punch animation with
    // FightIdle.
    if (!blocking_) return;
    blocking_ = false;
    if (auto* a = getComponent<Animator>()) a->play("FightIdle");
}

void MeleeFighter::takePunch(float damage) {
    if (!inBout_) return;
    // With the defaults a blocked punch takes 12 * 0.25 = 3 points.
    if (ThirdPersonController* c = body())
        c->takeDamage(blocking_ ? damage * blockedShare : damage);
}

void MeleeFighter::reflect(Reflect<MeleeFighter>& r) {
    r.op("StartBout", &MeleeFighter::StartBout);
    r.op("StopBout", &MeleeFighter::StopBout);
    r.op("Punch", &MeleeFighter::Punch);
    r.op("BlockDown", &MeleeFighter::BlockDown);
    r.op("BlockUp", &MeleeFighter::BlockUp);
    r.field("punchDamage", &MeleeFighter::punchDamage);
    r.field("inBout", &MeleeFighter::inBout_);
    r.field("blocking", &MeleeFighter::blocking_);
}

// ---- Opponent -------------------------------------------------------------------------------

void FightAI::update() {
    auto* me = getComponent<MeleeFighter>();
    auto* cc = getComponent<ThirdPersonController>();
    if (!me || !cc) return;
    MeleeFighter* other = me->opponent.get();
    if (!me->inBout() || !other) {
        cc->setMoveVelocity({});
        return;
    }
    Runtime& r = gameObject().runtime();
    const Vec3 to = thirdperson::flat(other->transform().position() - transform().position());
    const float dist = to.length();
    // Stops a little inside the real range, at 1.35 of 1.5 metres, so a punch still lands if the
    // opponent shifts slightly.
    const bool inReach = dist <= me->punchRange * 0.9f;
    cc->setMoveVelocity(inReach || dist < 1e-3f ? Vec3{} : to * (approachSpeed / dist));
    if (dist > 1e-3f) transform().setRotation(Quat::lookRotation(to / dist));
    const double now = r.time().time;
    // Checked before the think timer so that the guard can drop between decisions.
    if (me->blocking() && now >= guardUntil_) me->BlockUp();
    if (now < nextThink_) return;
    nextThink_ = now + thinkInterval;
    if (!inReach) return;
    const float roll = r.random().value();
    // One roll picks the action: with the defaults, 0.5 punches, 0.7 blocks (below 0.85) and 0.9
    // does nothing.
    if (roll < punchChance) {
        me->Punch();
    } else if (roll < punchChance + blockChance) {
        me->BlockDown();
        guardUntil_ = now + blockTime;
    }
}

// ---- Health bar -----------------------------------------------------------------------------

void HealthBar::update() {
    ThirdPersonController* c = character.get();
    if (!c) return;
    if (Image* i = fill.get())
        i->setFillAmount(c->maxHealth > 0 ? c->currentHealth / static_cast<float>(c->maxHealth)
                                          : 0);
    Text* t = points.get();
    // Rounds up so that 0.2 health left shows 1; 0 appears only at zero or below.
    const int whole = static_cast<int>(std::ceil(std::max(c->currentHealth, 0.0f)));
    if (!t || whole == shownPoints_) return;
    shownPoints_ = whole;
    char digits[16];
    // Sixteen characters hold a 32-bit int with its sign, and the end pointer gives the length, as
    // to_chars writes no terminator.
    const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
    t->text.assign(digits, end);
}

// ---- Ammunition pick-up ---------------------------------------------------------------------

void AmmoPickup::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(collectorTag)) return;
    ShooterWeapon* w = weapon.get();
    if (!w) {
        thirdperson::reportMissing(*this, "weapon");
        return;
    }
    w->addAmmo(amount);
    if (GameObject* e = effect.get()) e->setActive(false);
    if (auto* c = getComponent<Collider>()) c->setEnabled(false);
    onPickedUp.invoke();
}
