#include "missions/location_marker.h"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "core/level_manager.h"
#include "core/scene_fault.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
#include "missions/path_generator.h"

namespace {

// Which PositionForPointing entry leads from the player's environment towards the target's;
// -1 keeps Subtarget as it is (an unequal pair the school does not have).
int pointerFor(int targetArea, int playerArea) {
    static constexpr int table[3][3] = {
        {-1, 0, 3},  // target in 0, player in 0 / 1 / 2
        {1, -1, 3},  // target in 1
        {1, 2, -1},  // target in 2
    };
    if (targetArea < 0 || targetArea > 2 || playerArea < 0 || playerArea > 2) return -1;
    return table[targetArea][playerArea];
}

}  // namespace

void LocationMarker::missing(const char* field) const {
    reportSceneFault(*this, field, "is not set", "marker update");
}

void LocationMarker::SetTarget(eng::GameObject* Target, int position) {
    targetEnviroment = position;
    Maintarget = Target;
    if (!Target) reportSceneFault(*this, "Maintarget", "was given an empty target", "guidance");
    isActive = true;
    reported_ = false;
    CheckCurrentTarget();
    setShown(true);
    isWorking = true;
}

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
        if (p >= 0 && static_cast<std::size_t>(p) < pointers.size())
            Subtarget = pointers[static_cast<std::size_t>(p)];
        else if (p >= 0)
            reportSceneFault(*director,
                             indexedField("PositionForPointing", static_cast<std::size_t>(p)),
                             "is outside the array", "pointer selection");
        target = Subtarget;
    }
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
    isActive = false;
    if (PathGenerator* path = PathGenerator::instance.get())
        path->StopPathGeneration();
    else
        eng::log::error("LocationMarker on " + gameObject().path() +
                        ": PathGenerator.instance is not set; path line not stopped");
    setShown(false);
}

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

    const eng::Vec3 targetPos = t->transform().position();
    const eng::Transform& camT = camObject->transform();
    const eng::Vec3 screen = cam->worldToScreenPoint(targetPos);

    float x = screen.x + offSet.x;
    const float minX = (w + 150) * 0.5f;
    const float maxX = static_cast<float>(W) - minX;
    if (eng::dot(targetPos - camT.position(), camT.forward()) < 0)
        x = x < static_cast<float>(W / 2) ? maxX : minX;

    const float d = (targetPos - camT.position()).length();
    if (d < minimumDistance) setShown(false);
    if ((targetPos - camT.position()).length() >= minimumDistance) setShown(true);

    const float minY = h * 0.5f;
    // The upper bound uses the horizontal margin, as the marker always has.
    const float maxY = (static_cast<float>(H) + 70) - minX;
    float y = screen.y + offSet.y;

    if (x < minX)
        x = minX;
    else if (x > maxX)
        x = maxX;
    if (y < minY)
        y = minY;
    else if (y > maxY)
        y = maxY;
    placeImage(x, y);

    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int>(d)).ptr;
    meter->text.assign(digits, end);
    meter->text.append(" M");
}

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
    eng::Rect p{0, 0, static_cast<float>(r.screenWidth()), static_cast<float>(r.screenHeight())};
    float s = 1;
    if (eng::GameObject* parent = rect->gameObject().parent()) {
        if (auto* pr = parent->getComponent<eng::UiRect>()) p = pr->screenRect();
        if (auto* c = parent->getComponentInParent<eng::Canvas>()) s = c->scaleFactor();
    }
    if (s <= 0) s = 1;
    const float ax0 = p.x + p.w * rect->anchorMin.x, ax1 = p.x + p.w * rect->anchorMax.x;
    const float ay0 = p.y + p.h * rect->anchorMin.y, ay1 = p.y + p.h * rect->anchorMax.y;
    rect->anchoredPosition = {(x - (ax0 + (ax1 - ax0) * rect->pivot.x)) / s,
                              (y - (ay0 + (ay1 - ay0) * rect->pivot.y)) / s};
}

eng::Vec2 LocationMarker::screenPosition() const {
    eng::Image* image = img.get();
    eng::UiRect* rect = image ? image->getComponent<eng::UiRect>() : nullptr;
    if (!rect) return {};
    const eng::Rect sr = rect->screenRect();
    return {sr.x + sr.w * rect->pivot.x, sr.y + sr.h * rect->pivot.y};
}

void LocationMarker::reflect(eng::Reflect<LocationMarker>& r) {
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
}
