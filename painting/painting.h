#pragma once
// Stand-in for the 3D painting package: surfaces that keep a paint mask and count how much of
// them is covered, and a brush that paints where its ray meets a surface.
#include <cstdint>
#include <vector>

#include "engine/runtime/event.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/media.h"
#include "engine/world/world.h"

/// A face that takes paint: the rectangle `size` (metres) centred on the object's origin in its
/// local x–y plane, divided into `columns` × `rows` cells. Painted cells show as small tiles a
/// little in front of the face (towards local −z).
class PaintableSurface : public eng::Behaviour<PaintableSurface> {
  public:
    eng::Vec2 size{4, 2};
    int columns = 20, rows = 10;
    eng::Color paintColor{0.85f, 0.15f, 0.55f, 1};
    float tileOffset = 0.03f;  ///< metres the tiles stand out of the face
    /// The covered fraction (0 to 1), each time it changes; scene data feeds a progress bar.
    eng::Event<float> onCoverageChanged;

    /// Covered fraction of the cells, 0 to 1.
    float coverage() const;
    int paintedCells() const { return painted_; }
    int cellCount() const { return columns * rows; }
    bool isPainted(int column, int row) const;
    /// Paints every cell whose centre lies within `radius` metres of `worldPoint` (measured in
    /// the face's plane); a point farther than `radius` from the plane paints nothing. Returns
    /// the number of cells newly painted.
    int paintAt(eng::Vec3 worldPoint, float radius);
    /// Wipes the surface clean.
    void clear();

    void awake() override;
    static void reflect(eng::Reflect<PaintableSurface>& r);

  private:
    void show(std::size_t cell, bool on);
    std::vector<std::uint8_t> mask_;
    std::vector<eng::Ref<eng::GameObject>> tiles_;
    int painted_ = 0;
};

/// A spray tool: while painting, each frame it casts a ray along the forward of `aim` (its own
/// object when empty) from the aim's position, and paints a disc on the first surface it meets.
/// Colliders of `ignore` (the painter's own body) are looked through.
class PaintBrush : public eng::Behaviour<PaintBrush> {
  public:
    eng::Ref<eng::GameObject> aim;
    eng::Ref<eng::GameObject> ignore;
    eng::Ref<eng::GameObject> nozzle;   ///< where the drawn spray leaves; empty: this object
    eng::Ref<eng::LineRenderer> spray;  ///< drawn from the nozzle to the painted point
    float reach = 12;                   ///< metres
    float radius = 0.35f;               ///< metres of the painted disc
    bool painting() const { return painting_; }
    /// The surface the last stroke reached (null when the ray met none).
    PaintableSurface* lastSurface() const { return last_.get(); }

    void StartPainting();
    void StopPainting();

    void update() override;
    void onDisable() override { StopPainting(); }
    static void reflect(eng::Reflect<PaintBrush>& r);

  private:
    bool stroke(eng::World& world);
    bool painting_ = false;
    eng::Ref<PaintableSurface> last_;
};
