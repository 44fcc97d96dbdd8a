#pragma once
// The HUD's minimap: a top-down plan of the player's environment with the player (and the way
// they face) and the marker's current target on it. The Map button opens and closes it.
#include <vector>

#include "engine/base/math.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ui.h"

class LocationMarker;

/// The ground one plan of the minimap covers; the plan's rectangle shows it north (+Z) up.
class MapPlan : public eng::Behaviour<MapPlan> {
  public:
    eng::Vec2 worldMin{};  ///< (x, z) at the plan's bottom-left corner
    eng::Vec2 worldMax{};  ///< (x, z) at its top-right corner
    /// Where a world point falls on the plan, as fractions of its width and height.
    eng::Vec2 fractionOf(eng::Vec3 world) const;
    static void reflect(eng::Reflect<MapPlan>& r);
};

class MiniMap : public eng::Behaviour<MiniMap> {
  public:
    eng::Ref<eng::GameObject> view;  ///< the map itself, shown while open
    /// One plan per environment, in the order of the director's environments; each carries a
    /// MapPlan and is a child of `view` anchored at its centre.
    std::vector<eng::Ref<eng::GameObject>> plans;
    eng::Ref<eng::GameObject> player;
    eng::Ref<LocationMarker> marker;
    /// Children of `view` anchored at its centre, moved over the shown plan.
    eng::Ref<eng::UiRect> playerDot;
    eng::Ref<eng::UiRect> facingDot;  ///< a little ahead of the player, the way they face
    eng::Ref<eng::UiRect> targetDot;
    float facingReach = 9;  ///< reference pixels from the player's dot to the facing dot
    bool open = false;

    // What the map shows (updated each frame while open):
    /// The environment whose plan is shown; -1 before the first.
    int shownArea() const { return shownArea_; }
    /// The player on the plan, in fractions of its width and height.
    eng::Vec2 playerOnMap() const { return playerOnMap_; }
    bool targetShown() const { return targetShown_; }
    /// The target on the plan, kept to the plan's edge when it lies beyond.
    eng::Vec2 targetOnMap() const { return targetOnMap_; }

    /// The Map button: opens a closed map, closes an open one.
    void Toggle();
    void start() override;
    void lateUpdate() override;
    static void reflect(eng::Reflect<MiniMap>& r);

  private:
    void showPlan(int area);
    /// Where a plan fraction lies among the view's children.
    eng::Vec2 onView(eng::Vec2 fraction) const;
    void missing(const char* field);

    eng::Ref<MapPlan> plan_;
    int shownArea_ = -1;
    eng::Vec2 playerOnMap_{};
    bool targetShown_ = false;
    eng::Vec2 targetOnMap_{};
    bool reported_ = false;  ///< one line per fault, not one a frame
};
