/*
 * Guides the player with an on-screen pin, a distance text and a path line. SetTarget stores the
 * goal and CheckCurrentTarget picks what to point at: the goal itself in the player's own area,
 * otherwise a pointer object leading towards its area. Each physics step then projects that object
 * to the screen, clamps the point to the margins, moves it off the kept-clear rectangles and hands
 * it to placeImage. isActive permits target selection, isWorking permits the per-step update, and
 * reported_ limits fault reports to one per SetTarget call.
 */
#include "missions/location_marker.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <span>

#include "core/level_manager.h"
#include "core/scene_fault.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
#include "missions/path_generator.h"
#include "services/mob_ads_network.h"

namespace {

// Which PositionForPointing entry leads from the player's environment towards the target's;
// -1 keeps Subtarget as it is (an unequal pair the school does not have).
int pointerFor(int targetArea, int playerArea) {
    // From area 0 both other areas are reached through entry 1, and from area 2 both through entry
    // 3; only from area 1 does the target decide, with entry 0 or 2.
    static constexpr int table[3][3] = {
        {-1, 0, 3},  // target in 0, player in 0 / 1 / 2
        {1, -1, 3},  // target in 1
        {1, 2, -1},  // target in 2
    };
    // Checked first because an index outside the 3 x 3 table would be undefined behaviour.
    if (targetArea < 0 || targetArea > 2 || playerArea < 0 || playerArea > 2) return -1;
    return table[targetArea][playerArea];
}

// Pixels the marker keeps between itself and what it keeps clear of, at a 720-high canvas.
constexpr float kClearGap = 10;
// Rectangles kept clear of in one step: the listed objects and the two banners.
constexpr std::size_t kMaxKeepOuts = 32;

// How far the marker's drawing reaches from its pivot on each side.
struct Reach {
    float left = 0, right = 0, down = 0, up = 0;
};

// The pin and the backings drawn with it (its distance's), around the pivot.
Reach reachOf(const eng::Image& image) {
    const eng::UiRect* ui = image.getComponent<eng::UiRect>();
    const eng::Rect r = image.screenRect();
    // The pivot is a fraction of the rectangle, so it is scaled by the size to get a screen point;
    // an image without a UiRect uses its centre.
    const eng::Vec2 pivot = ui ? eng::Vec2{r.x + r.w * ui->pivot.x, r.y + r.h * ui->pivot.y}
                               : eng::Vec2{r.x + r.w / 2, r.y + r.h / 2};
    float x0 = r.x, x1 = r.x + r.w, y0 = r.y, y1 = r.y + r.h;
    // Only direct children that are switched on and carry an Image widen the box.
    for (const eng::GameObject* child : image.gameObject().children()) {
        const eng::Image* back = child->activeSelf() ? child->getComponent<eng::Image>() : nullptr;
        if (!back) continue;
        const eng::Rect b = back->screenRect();
        x0 = std::min(x0, b.x), x1 = std::max(x1, b.x + b.w);
        y0 = std::min(y0, b.y), y1 = std::max(y1, b.y + b.h);
    }
    // With a pin from x 100 to 140, its pivot at 120 and a backing from 90 to 160, left is 30 and
    // right is 40.
    return {pivot.x - x0, x1 - pivot.x, pivot.y - y0, y1 - pivot.y};
}

// The comparisons are strict, so a marker that exactly touches a side does not meet the rectangle.
bool meets(eng::Vec2 at, const Reach& m, const eng::Rect& o) {
    return at.x - m.left < o.x + o.w && o.x < at.x + m.right && at.y - m.down < o.y + o.h &&
           o.y < at.y + m.up;
}

bool clearAt(eng::Vec2 at, const Reach& m, std::span<const eng::Rect> keepOuts) {
    for (const eng::Rect& o : keepOuts)
        if (meets(at, m, o)) return false;
    return true;
}

// The point nearest `want` within [minX, maxX] x [minY, maxY] where the marker meets none of
// `keepOuts`. The nearest free point lies on `want`'s own coordinates, the bounds, or the
// coordinates that put the marker against a side of a rectangle, so those are all tried.
eng::Vec2 clearSpot(eng::Vec2 want, const Reach& m, float minX, float maxX, float minY, float maxY,
                    std::span<const eng::Rect> keepOuts) {
    // The usual case: a wanted point that is already free skips the search.
    if (clearAt(want, m, keepOuts)) return want;
    // Just past the side, so rounding cannot leave the two touching.
    constexpr float kPast = 0.01f;
    // Room for three fixed candidates per axis plus two for each rectangle, so callers must pass
    // no more than kMaxKeepOuts rectangles.
    std::array<float, 2 * kMaxKeepOuts + 3> xs{}, ys{};
    std::size_t n = 0;
    xs[n] = want.x, ys[n++] = want.y;
    xs[n] = minX, ys[n++] = minY;
    xs[n] = maxX, ys[n++] = maxY;
    for (const eng::Rect& o : keepOuts) {
        // For a rectangle from x 100 to 150 and a marker reaching 20 left and 30 right, the
        // candidates are 69.99 and 170.01.
        xs[n] = o.x - m.right - kPast, ys[n++] = o.y - m.up - kPast;
        xs[n] = o.x + o.w + m.left + kPast, ys[n++] = o.y + o.h + m.down + kPast;
    }
    // If no candidate is free, the wanted point is returned and the marker overlaps something. A
    // negative bestDistance means none has been found yet.
    eng::Vec2 best = want;
    float bestDistance = -1;
    for (std::size_t i = 0; i < n; ++i) {
        if (xs[i] < minX || xs[i] > maxX) continue;
        for (std::size_t j = 0; j < n; ++j) {
            if (ys[j] < minY || ys[j] > maxY) continue;
            const eng::Vec2 at{xs[i], ys[j]};
            // Squared distance is enough for comparing, so no root is taken.
            const float d = (at.x - want.x) * (at.x - want.x) + (at.y - want.y) * (at.y - want.y);
            // The cheap distance test comes first, so the rectangles are checked only for a point
            // that would improve the result. On a tie the earlier candidate stays.
            if ((bestDistance < 0 || d < bestDistance) && clearAt(at, m, keepOuts))
                best = at, bestDistance = d;
        }
    }
    return best;
}

eng::Rect grown(const eng::Rect& r, float by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

}  // namespace

// Writes at most capacity rectangles, each widened by gap, and returns how many were written.
// Listed objects go first, so when space runs out the banners are the ones dropped.
std::size_t LocationMarker::keepOuts(eng::Rect* out, std::size_t capacity, float gap) const {
    std::size_t n = 0;
    for (const auto& ref : keepClearOf) {
        const eng::GameObject* o = ref.get();
        // Objects hidden themselves or through a parent take no space on screen and are ignored.
        const eng::UiRect* ui =
            o && o->activeInHierarchy() ? o->getComponent<eng::UiRect>() : nullptr;
        if (ui && n < capacity) out[n++] = grown(ui->screenRect(), gap);
    }
    if (const MobAdsNetwork* ads = MobAdsNetwork::instance.get()) {
        const eng::Runtime& r = gameObject().runtime();
        // Asks for both kinds of banner, since each has its own area; a kind without an area adds
        // nothing.
        for (const bool custom : {false, true})
            if (auto area = ads->shownBannerArea(custom, r.screenWidth(), r.screenHeight());
                area && n < capacity)
                out[n++] = grown(*area, gap);
    }
    return n;
}

void LocationMarker::missing(const char* field) const {
    reportSceneFault(*this, field, "is not set", "marker update");
}

void LocationMarker::SetTarget(eng::GameObject* Target, int position) {
    targetEnviroment = position;
    Maintarget = Target;
    if (!Target) reportSceneFault(*this, "Maintarget", "was given an empty target", "guidance");
    // Has to be set before CheckCurrentTarget, which returns at once while the flag is false.
    isActive = true;
    // Lets a fault be reported again for the new target.
    reported_ = false;
    CheckCurrentTarget();
    setShown(true);
    isWorking = true;
}

// Reads the player's area at the moment of the call. fixedUpdate does not repeat the choice, so
// the marker keeps its object until this runs again after a change of area.
void LocationMarker::CheckCurrentTarget() {
    if (!isActive) return;
    LevelManager* director = LevelManager::instance.get();
    if (!director) {
        eng::log::error("LocationMarker on " + gameObject().path() +
                        ": LevelManager.instance is not set; target selection skipped");
        return;
    }
    const int area = director->currentArea;
    if (targetEnviroment == area) {
        target = Maintarget;
    } else {
        const int p = pointerFor(targetEnviroment, area);
        const auto& pointers = director->PositionForPointing;
        // When there is no usable entry, Subtarget keeps its earlier value and the marker points
        // there.
        if (p >= 0 && static_cast<std::size_t>(p) < pointers.size())
            Subtarget = pointers[static_cast<std::size_t>(p)];
        else if (p >= 0)
            reportSceneFault(*director,
                             indexedField("PositionForPointing", static_cast<std::size_t>(p)),
                             "is outside the array", "pointer selection");
        target = Subtarget;
    }
    // The path line is given the same object as the marker, so the two agree; with an empty target
    // the line is left as it was.
    if (eng::GameObject* t = target.get()) {
        if (PathGenerator* path = PathGenerator::instance.get())
            path->UpdateTarget(t);
        else
            eng::log::error("LocationMarker on " + gameObject().path() +
                            ": PathGenerator.instance is not set; path line skipped");
    }
}

void LocationMarker::workingDone() {
    isWorking = false;
    // Makes CheckCurrentTarget do nothing until the next SetTarget.
    isActive = false;
    if (PathGenerator* path = PathGenerator::instance.get())
        path->StopPathGeneration();
    else
        eng::log::error("LocationMarker on " + gameObject().path() +
                        ": PathGenerator.instance is not set; path line not stopped");
    setShown(false);
}

// Image and text are switched separately, so one missing reference is reported without stopping
// the other.
void LocationMarker::setShown(bool shown) {
    if (eng::Image* i = img.get())
        i->gameObject().setActive(shown);
    else
        missing("img");
    if (eng::Text* m = Meter.get())
        m->gameObject().setActive(shown);
    else
        missing("Meter");
}

void LocationMarker::fixedUpdate() {
    if (!isWorking) return;
    eng::GameObject* t = target.get();
    eng::GameObject* camObject = cameraTarget.get();
    eng::Camera* cam = camObject ? camObject->getComponent<eng::Camera>() : nullptr;
    eng::Image* image = img.get();
    eng::Text* meter = Meter.get();
    if (!t || !cam || !image || !meter) {
        // Reported once per target: a fault in scene data would otherwise fill the log.
        if (!reported_) {
            reported_ = true;
            // Names the first missing piece in the order the chain of lookups depends on: the
            // camera object before its Camera.
            missing(!t           ? "target"
                    : !camObject ? "cameraTarget"
                    : !cam       ? "cameraTarget (Camera)"
                    : !image     ? "img"
                                 : "Meter");
        }
        return;
    }
    eng::Runtime& r = gameObject().runtime();
    const eng::Rect rect = image->screenRect();
    const float w = rect.w, h = rect.h;
    const int W = r.screenWidth(), H = r.screenHeight();
    const Reach reach = reachOf(*image);

    const eng::Vec3 targetPos = t->transform().position();
    const eng::Transform& camT = camObject->transform();
    const eng::Vec3 screen = cam->worldToScreenPoint(targetPos);

    float x = screen.x + offSet.x;
    // The margin is half of the width plus 150, or the drawing's reach if larger: a 50 wide pin
    // gets 100, but with 120 of reach to the left it gets 120.
    const float minX = std::max((w + 150) * 0.5f, reach.left);
    const float maxX = static_cast<float>(W) - std::max((w + 150) * 0.5f, reach.right);
    // A negative dot product means the target is behind the camera, where the projection comes out
    // mirrored. The marker is sent to the opposite edge: at a width of 1280, x = 400 becomes maxX.
    if (eng::dot(targetPos - camT.position(), camT.forward()) < 0)
        x = x < static_cast<float>(W / 2) ? maxX : minX;

    const float d = (targetPos - camT.position()).length();
    // Decided anew in every step, and a distance equal to the minimum shows the marker. The
    // placing below continues while it is hidden, so it reappears in the right place.
    if (d < minimumDistance) setShown(false);
    if ((targetPos - camT.position()).length() >= minimumDistance) setShown(true);

    // The whole pin stays on screen: at the top as at the bottom.
    const float minY = std::max(h * 0.5f, reach.down);
    const float maxY = static_cast<float>(H) - std::max(h * 0.5f, reach.up);
    float y = screen.y + offSet.y;

    // Clamped before the search because clearSpot returns a free wanted point without testing it
    // against the bounds.
    if (x < minX)
        x = minX;
    else if (x > maxX)
        x = maxX;
    if (y < minY)
        y = minY;
    else if (y > maxY)
        y = maxY;
    const eng::Canvas* canvas = image->gameObject().getComponentInParent<eng::Canvas>();
    std::array<eng::Rect, kMaxKeepOuts> clear{};
    // The gap follows the canvas scale: at a factor of 1.5 it is 15 pixels, and without a canvas
    // it stays 10.
    const std::size_t n =
        keepOuts(clear.data(), clear.size(), kClearGap * (canvas ? canvas->scaleFactor() : 1));
    const eng::Vec2 at =
        clearSpot({x, y}, reach, minX, maxX, minY, maxY, std::span(clear.data(), n));
    x = at.x, y = at.y;
    placeImage(x, y);

    char digits[16];
    // The cast drops the fraction, so 12.9 shows as "12 M". to_chars writes no terminating zero,
    // hence the assignment by range.
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int>(d)).ptr;
    meter->text.assign(digits, end);
    meter->text.append(" M");
}

// Dereferences img unchecked; fixedUpdate has tested it before calling.
void LocationMarker::placeImage(float x, float y) {
    eng::UiRect* rect = img->getComponent<eng::UiRect>();
    if (!rect) {
        if (!reported_) {
            reported_ = true;
            missing("img (UiRect)");
        }
        return;
    }
    // Solve the anchored layout for the offset that puts the pivot on the screen point.
    eng::Runtime& r = gameObject().runtime();
    // The whole screen stands in when the parent has no UiRect, and the scale stays 1 without a
    // canvas.
    eng::Rect p{0, 0, static_cast<float>(r.screenWidth()), static_cast<float>(r.screenHeight())};
    float s = 1;
    if (eng::GameObject* parent = rect->gameObject().parent()) {
        if (auto* pr = parent->getComponent<eng::UiRect>()) p = pr->screenRect();
        if (auto* c = parent->getComponentInParent<eng::Canvas>()) s = c->scaleFactor();
    }
    // Keeps the division below from meeting a zero or negative scale.
    if (s <= 0) s = 1;
    const float ax0 = p.x + p.w * rect->anchorMin.x, ax1 = p.x + p.w * rect->anchorMax.x;
    const float ay0 = p.y + p.h * rect->anchorMin.y, ay1 = p.y + p.h * rect->anchorMax.y;
    // The offset is measured from the pivot's fraction of the span between the anchors, then
    // turned into canvas units. With a parent 1280 wide at 0, both anchors at 0.5 and a scale of
    // 1.5, x = 940 gives (940 - 640) / 1.5 = 200.
    rect->anchoredPosition = {(x - (ax0 + (ax1 - ax0) * rect->pivot.x)) / s,
                              (y - (ay0 + (ay1 - ay0) * rect->pivot.y)) / s};
}

// Reads back the pivot's screen point, the quantity placeImage solves for. A missing image or
// UiRect yields a default Vec2 and no report.
eng::Vec2 LocationMarker::screenPosition() const {
    eng::Image* image = img.get();
    eng::UiRect* rect = image ? image->getComponent<eng::UiRect>() : nullptr;
    if (!rect) return {};
    const eng::Rect sr = rect->screenRect();
    return {sr.x + sr.w * rect->pivot.x, sr.y + sr.h * rect->pivot.y};
}

void LocationMarker::reflect(eng::Reflect<LocationMarker>& r) {
    // The cast selects the member by its exact signature, object and area index.
    r.op("SetTarget",
         static_cast<void (LocationMarker::*)(eng::GameObject*, int)>(&LocationMarker::SetTarget));
    r.op("CheckCurrentTarget", &LocationMarker::CheckCurrentTarget);
    r.op("workingDone", &LocationMarker::workingDone);
    r.field("isWorking", &LocationMarker::isWorking);
    r.field("isActive", &LocationMarker::isActive);
    r.field("Maintarget", &LocationMarker::Maintarget);
    r.field("Subtarget", &LocationMarker::Subtarget);
    r.field("targetEnviroment", &LocationMarker::targetEnviroment);
    r.required("img", &LocationMarker::img);
    r.required("Meter", &LocationMarker::Meter);
    r.field("offSet", &LocationMarker::offSet);
    r.field("minimumDistance", &LocationMarker::minimumDistance);
    r.required("cameraTarget", &LocationMarker::cameraTarget, "Camera");
    r.field("target", &LocationMarker::target);
    r.field("keepClearOf", &LocationMarker::keepClearOf);
}
