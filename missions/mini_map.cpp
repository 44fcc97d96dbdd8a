/*
 * Puts the player, the way they face and the marker's current target on a plan in two steps: a
 * world point becomes a fraction of the plan's ground, then that fraction becomes an anchored
 * position over the plan's rectangle. The placing happens in lateUpdate while the map is open,
 * after the plan has been matched to the director's area, since both steps read that plan.
 */
#include "missions/mini_map.h"

#include <algorithm>
#include <cstddef>

#include "audio/sound_manager.h"
#include "core/level_manager.h"
#include "core/scene_fault.h"
#include "missions/location_marker.h"

// Height is ignored: world z runs up the plan. With x from -20 to 20, x = 10 gives 30 / 40 = 0.75.
// Points outside give values below 0 or above 1, and a side of zero length gives the middle.
eng::Vec2 MapPlan::fractionOf(eng::Vec3 world) const {
    const float w = worldMax.x - worldMin.x, h = worldMax.y - worldMin.y;
    return {w != 0 ? (world.x - worldMin.x) / w : 0.5f, h != 0 ? (world.z - worldMin.y) / h : 0.5f};
}

void MapPlan::reflect(eng::Reflect<MapPlan>& r) {
    r.field("worldMin", &MapPlan::worldMin);
    r.field("worldMax", &MapPlan::worldMax);
}

void MiniMap::start() {
    if (eng::GameObject* v = view.get()) v->setActive(open);
}

void MiniMap::Toggle() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayNormalTap();
    // Flipped before the direct lateUpdate call, which returns at once unless the map is open.
    open = !open;
    if (!setActiveChecked(*this, view, "view", open, "opening the map")) return;
    if (open) lateUpdate();  // drawn right, not a frame late
}

void MiniMap::missing(const char* field) {
    if (!reported_) reportSceneFault(*this, field, "is not set", "the map's update");
    reported_ = true;
}

void MiniMap::showPlan(int area) {
    // Recorded before the plan is looked up, so a missing plan is reported once per change of area
    // and not again each frame.
    shownArea_ = area;
    plan_ = nullptr;
    for (std::size_t i = 0; i < plans.size(); ++i)
        if (eng::GameObject* p = plans[i].get()) p->setActive(static_cast<int>(i) == area);
    // Raised to 0 so a negative area can't wrap to a huge index; the test below still refuses it.
    const auto i = static_cast<std::size_t>(std::max(area, 0));
    eng::GameObject* shown = area >= 0 && i < plans.size() ? plans[i].get() : nullptr;
    if (!shown) {
        reportSceneFault(*this, indexedField("plans", i), "is not set", "the environment's plan");
        return;
    }
    plan_ = shown->getComponent<MapPlan>();
    if (!plan_)
        reportSceneFault(*this, indexedField("plans", i), "has no MapPlan",
                         "the environment's plan");
}

// Fraction 0.5 is the plan's centre: on a plan 200 wide at x = 0, 0.75 lands at 50.
eng::Vec2 MiniMap::onView(eng::Vec2 fraction) const {
    const eng::UiRect* r = plan_ ? plan_->getComponent<eng::UiRect>() : nullptr;
    if (!r) return {};
    return {r->anchoredPosition.x + (fraction.x - 0.5f) * r->sizeDelta.x,
            r->anchoredPosition.y + (fraction.y - 0.5f) * r->sizeDelta.y};
}

void MiniMap::lateUpdate() {
    if (!open) return;
    const LevelManager* director = LevelManager::instance.get();
    const eng::GameObject* body = player.get();
    if (!director) return missing("LevelManager.instance");
    if (!body) return missing("player");
    if (!playerDot || !facingDot || !targetDot) return missing("playerDot, facingDot or targetDot");
    if (director->currentArea != shownArea_) showPlan(director->currentArea);
    const MapPlan* plan = plan_.get();
    if (!plan) return;

    const eng::Transform& t = body->transform();
    playerOnMap_ = plan->fractionOf(t.position());
    const eng::Vec2 at = onView(playerOnMap_);
    playerDot->anchoredPosition = at;
    eng::Vec2 facing{t.forward().x, t.forward().z};
    const float len = facing.length();
    // Looking straight up or down leaves almost no ground direction, so the dot goes north instead
    // of dividing by nearly zero.
    facing = len > 1e-4f ? facing * (facingReach / len) : eng::Vec2{0, facingReach};
    facingDot->anchoredPosition = at + facing;

    const LocationMarker* m = marker.get();
    const eng::GameObject* target = m && m->isWorking ? m->currentTarget() : nullptr;
    targetShown_ = target != nullptr;
    targetDot->gameObject().setActive(targetShown_);
    if (!target) return;
    const eng::Vec2 f = plan->fractionOf(target->transform().position());
    // Only the target is held to the edge: a fraction of 1.3 becomes 1.
    targetOnMap_ = {std::clamp(f.x, 0.0f, 1.0f), std::clamp(f.y, 0.0f, 1.0f)};
    targetDot->anchoredPosition = onView(targetOnMap_);
}

void MiniMap::reflect(eng::Reflect<MiniMap>& r) {
    r.op("Toggle", &MiniMap::Toggle);
    r.required("view", &MiniMap::view);
    r.required("plans", &MiniMap::plans, "MapPlan");
    r.required("player", &MiniMap::player);
    r.field("marker", &MiniMap::marker);
    r.required("playerDot", &MiniMap::playerDot);
    r.required("facingDot", &MiniMap::facingDot);
    r.required("targetDot", &MiniMap::targetDot);
    r.field("facingReach", &MiniMap::facingReach);
    r.field("open", &MiniMap::open);
    r.property("shownArea", &MiniMap::shownArea);
    r.property("playerOnMap", &MiniMap::playerOnMap);
    r.property("targetShown", &MiniMap::targetShown);
    r.property("targetOnMap", &MiniMap::targetOnMap);
}
