#pragma once
// The on-screen marker over the current target, with its distance text. When the target lies
// in another environment than the player's, it leads to a pointer position on the way there.
// It stays whole on screen and clear of the HUD's buttons and of the banners shown.
#include <cstddef>
#include <vector>

#include "engine/base/math.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ui.h"

class LocationMarker : public eng::Behaviour<LocationMarker> {
  public:
    bool isWorking = false;                ///< the marker is placed each physics step
    eng::Ref<eng::GameObject> Maintarget;  ///< the real target
    eng::Ref<eng::GameObject> Subtarget;   ///< pointer position used across environments
    int targetEnviroment = 0;              ///< environment Maintarget lies in
    eng::Ref<eng::Image> img;              ///< the marker image
    eng::Ref<eng::Text> Meter;             ///< the distance text
    eng::Vec3 offSet{};                    ///< screen pixels added to the target's point (x, y)
    float minimumDistance = 0;             ///< world units below which the marker hides
    /// The camera: projects the target, and distances are measured from it.
    eng::Ref<eng::GameObject> cameraTarget;
    /// Objects whose rectangles the marker keeps clear of while they are active (the HUD's
    /// buttons and panels); the banners the game shows are kept clear of as well.
    std::vector<eng::Ref<eng::GameObject>> keepClearOf;

    /// Points marker and path line at `Target`, which lies in environment `position`.
    void SetTarget(eng::GameObject* Target, int position);
    void SetTarget(eng::Transform& Target, int position) {
        SetTarget(&Target.gameObject(), position);
    }
    /// Re-selects the target in use for the player's environment; nothing while off.
    void CheckCurrentTarget();
    /// Switches marker and path line off.
    void workingDone();

    /// The transform in use (Maintarget or Subtarget).
    eng::GameObject* currentTarget() const { return target.get(); }
    /// Screen pixels of the marker image's pivot (where the marker points).
    eng::Vec2 screenPosition() const;

    void fixedUpdate() override;
    static void reflect(eng::Reflect<LocationMarker>& r);

  private:
    void setShown(bool shown);
    void placeImage(float x, float y);
    /// Fills `out` with the screen rectangles to keep clear of, each grown by `gap` pixels;
    /// returns how many.
    std::size_t keepOuts(eng::Rect* out, std::size_t capacity, float gap) const;
    void missing(const char* field) const;

    bool isActive = false;             ///< a target is set; re-selection allowed
    eng::Ref<eng::GameObject> target;  ///< Maintarget or Subtarget
    bool reported_ = false;            ///< a scene-data fault of this target was logged
};
