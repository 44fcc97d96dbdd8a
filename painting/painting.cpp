/*
 * Turns brush rays into painted cells on a grid. While painting, PaintBrush::update calls stroke,
 * which finds a PaintableSurface along the ray and hands the hit point to paintAt. The surface
 * keeps three things in step: mask_ says which cells are covered, tiles_ holds the visible object
 * for each cell at the same index, and painted_ counts the set cells. awake() builds mask and
 * tiles, so a surface takes no paint before it has run.
 */
#include "painting/painting.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/runtime/runtime.h"

using namespace eng;

// ---- Surface --------------------------------------------------------------------------------

void PaintableSurface::awake() {
    if (columns < 1 || rows < 1 || size.x <= 0 || size.y <= 0) {
        log::error("PaintableSurface on " + gameObject().path() +
                   ": columns, rows and size must be positive; it takes no paint");
        // With zero cells coverage() returns 0, and the mask left empty makes paintAt and
        // isPainted return early.
        columns = rows = 0;
        return;
    }
    const auto cells = static_cast<std::size_t>(columns * rows);
    mask_.assign(cells, 0);
    tiles_.reserve(cells);
    const float w = size.x / static_cast<float>(columns), h = size.y / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            GameObject& tile = gameObject().runtime().createObject("Paint", &gameObject());
            // Centres the tile in its cell. For a size of 4 by 2 with 20 columns and 10 rows,
            // cells are 0.2 wide and high, so the first tile sits at x = -2 + 0.1 = -1.9 and y =
            // -1 + 0.1 = -0.9.
            tile.transform().setLocalPosition({-size.x / 2 + (static_cast<float>(c) + 0.5f) * w,
                                               -size.y / 2 + (static_cast<float>(r) + 0.5f) * h,
                                               -tileOffset});
            auto& m = tile.addComponent<MeshRenderer>();
            m.size = {w * 1.02f, h * 1.02f, 0.01f};  // a hair larger: no seams between tiles
            m.color = paintColor;
            tile.setActive(false);
            // Tiles are added row by row, which gives each the index r * columns + c that mask_
            // uses.
            tiles_.push_back(&tile);
        }
}

float PaintableSurface::coverage() const {
    const int n = cellCount();
    return n > 0 ? static_cast<float>(painted_) / static_cast<float>(n) : 0;
}

bool PaintableSurface::isPainted(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows || mask_.empty()) return false;
    return mask_[static_cast<std::size_t>(row * columns + column)] != 0;
}

void PaintableSurface::show(std::size_t cell, bool on) {
    if (cell < tiles_.size())
        if (GameObject* t = tiles_[cell].get()) t->setActive(on);
}

int PaintableSurface::paintAt(Vec3 worldPoint, float radius) {
    if (mask_.empty() || radius <= 0) return 0;
    const Vec3 local = transform().inverseTransformPoint(worldPoint);
    if (std::fabs(local.z) > radius) return 0;
    const float w = size.x / static_cast<float>(columns), h = size.y / static_cast<float>(rows);
    // Only the cells under the disc's bounding square are looked at.
    auto range = [](float lo, float hi, float cell, int count) {
        // Floor, not truncation, keeps a disc left of the face at negative indices. After
        // clamping, a disc wholly off the face gives a first index above the last, so the loops do
        // not run.
        int a = static_cast<int>(std::floor(lo / cell)),
            b = static_cast<int>(std::floor(hi / cell));
        return std::pair{std::max(a, 0), std::min(b, count - 1)};
    };
    // Moves the origin from the centre of the face to its corner, so that cell indices start at 0.
    const float x = local.x + size.x / 2, y = local.y + size.y / 2;
    const auto [c0, c1] = range(x - radius, x + radius, w, columns);
    const auto [r0, r1] = range(y - radius, y + radius, h, rows);
    int added = 0;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const float dx = (static_cast<float>(c) + 0.5f) * w - x;
            const float dy = (static_cast<float>(r) + 0.5f) * h - y;
            const auto cell = static_cast<std::size_t>(r * columns + c);
            // With x = 0.5, radius 0.35 and cells 0.2 wide, the range gives columns 0 to 4. In a
            // row centred on the point, columns 0 and 4 lie 0.4 away and are dropped, and 1 to 3
            // are painted. Cells already covered are skipped, so painted_ counts none twice.
            if (dx * dx + dy * dy > radius * radius || mask_[cell]) continue;
            mask_[cell] = 1;
            show(cell, true);
            ++added;
        }
    // One event per call, however many cells were added, and none while the brush rests on covered
    // cells.
    if (added > 0) {
        painted_ += added;
        onCoverageChanged.invoke(coverage());
    }
    return added;
}

void PaintableSurface::clear() {
    // A surface without paint has nothing to wipe and sends no event.
    if (painted_ == 0) return;
    std::fill(mask_.begin(), mask_.end(), 0);
    for (std::size_t i = 0; i < tiles_.size(); ++i) show(i, false);
    painted_ = 0;
    onCoverageChanged.invoke(0);
}

void PaintableSurface::reflect(Reflect<PaintableSurface>& r) {
    r.op("Clear", &PaintableSurface::clear);
    r.field("columns", &PaintableSurface::columns);
    r.field("rows", &PaintableSurface::rows);
    r.field("painted", &PaintableSurface::painted_);
}

// ---- Brush ----------------------------------------------------------------------------------

void PaintBrush::StartPainting() {
    painting_ = true;
}

void PaintBrush::StopPainting() {
    painting_ = false;
    if (LineRenderer* s = spray.get()) s->points.clear();
}

void PaintBrush::update() {
    if (!painting_) return;
    World* world = World::current();
    if (!world || !stroke(*world)) {
        // A frame that reaches no surface forgets the last one and clears the drawn spray, so
        // neither shows a stale hit.
        last_.reset();
        if (LineRenderer* s = spray.get()) s->points.clear();
    }
}

bool PaintBrush::stroke(World& world) {
    const Transform& from = aim ? aim->transform() : transform();
    const Vec3 dir = from.forward();
    Vec3 origin = from.position();
    float left = reach;
    RaycastHit hit;
    // Look through the painter's own colliders (the ray may start inside its body).
    for (int tries = 0; tries < 8; ++tries) {
        if (!world.raycast(origin, dir, left, hit)) return false;
        const GameObject& o = hit.collider->gameObject();
        const GameObject* self = ignore.get();
        if (!self || (&o != self && !o.transform().isChildOf(self->transform()))) break;
        // Restarts the ray just past the painter's own collider and shortens it to match: with a
        // reach of 12 and a hit at 0.3, the next ray starts 0.31 further on with 11.69 left.
        const float step = hit.distance + 0.01f;
        origin = origin + dir * step;
        left -= step;
        if (left <= 0) return false;
        // The last try still met the painter; leaving the loop normally would treat that hit as
        // the target.
        if (tries == 7) return false;
    }
    GameObject& hitObject = hit.collider->gameObject();
    // The collider may sit on a different object than the surface, so the search goes down the
    // hierarchy first and then up.
    PaintableSurface* surface = hitObject.getComponentInChildren<PaintableSurface>();
    if (!surface) surface = hitObject.getComponentInParent<PaintableSurface>();
    if (!surface) return false;
    surface->paintAt(hit.point, radius);
    last_ = surface;
    if (LineRenderer* s = spray.get()) {
        const Vec3 ends[2] = {nozzle ? nozzle->transform().position() : transform().position(),
                              hit.point};
        s->setPositions(ends, 2);
    }
    return true;
}

void PaintBrush::reflect(Reflect<PaintBrush>& r) {
    r.op("StartPainting", &PaintBrush::StartPainting);
    r.op("StopPainting", &PaintBrush::StopPainting);
    r.field("radius", &PaintBrush::radius);
    r.field("reach", &PaintBrush::reach);
}
