/*
 * Lays out UI rectangles, collects graphics in drawing order and turns queued pointer events into
 * calls on buttons, sliders and joysticks. A Down searches the collected graphics from the top,
 * finds a widget on the hit object or above it, and stores a capture that later Moves and the Up
 * look up by pointer id. Layout climbs from a rectangle through its parents to the canvas, whose
 * scale turns reference pixels into screen pixels. The captures and the held ids are
 * function-level statics, so they outlive any one call and are shared by all callers.
 */
#include "engine/runtime/ui.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/runtime/runtime.h"

namespace eng {

LiveList<Canvas>& Canvas::all() {
    static LiveList<Canvas> l;
    return l;
}

// With a reference height of 720, a screen 1440 pixels high gives 2. A height of zero or below
// turns scaling off, which also avoids the division.
float Canvas::scaleFactor() const {
    return referenceHeight > 0
               ? static_cast<float>(gameObject().runtime().screenHeight()) / referenceHeight
               : 1.0f;
}

// Worked case: a 2560x1440 canvas at scale 2, both anchors 0.5, pivot 0.5, size 100x100 and offset
// (10, 0). The anchors meet at (1280, 720), the size becomes 200x200, the pivot point lands at
// (1300, 720), and the result is {1200, 620, 200, 200}.
Rect UiRect::screenRect() const {
    Runtime& r = gameObject().runtime();
    // An object with a canvas covers the whole screen whatever its own anchors say, and this ends
    // the recursion through the parents.
    if (getComponent<Canvas>())
        return {0, 0, static_cast<float>(r.screenWidth()), static_cast<float>(r.screenHeight())};
    Rect p{0, 0, static_cast<float>(r.screenWidth()), static_cast<float>(r.screenHeight())};
    float s = 1;
    // The fallbacks are independent: a parent without a UiRect leaves the whole screen as the
    // frame, and no canvas above leaves the scale at 1.
    if (GameObject* par = gameObject().parent()) {
        if (auto* pr = par->getComponent<UiRect>()) p = pr->screenRect();
        if (auto* c = par->getComponentInParent<Canvas>()) s = c->scaleFactor();
    }
    float ax0 = p.x + p.w * anchorMin.x, ax1 = p.x + p.w * anchorMax.x;
    float ay0 = p.y + p.h * anchorMin.y, ay1 = p.y + p.h * anchorMax.y;
    // Size is the anchor span plus the scaled delta. Anchors 0 and 1 with a delta of -40 at scale
    // 2 give the parent's width less 80 pixels.
    float w = (ax1 - ax0) + sizeDelta.x * s;
    float h = (ay1 - ay0) + sizeDelta.y * s;
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * s;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y * s;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect Graphic::screenRect() const {
    if (auto* r = getComponent<UiRect>()) return r->screenRect();
    return {};
}

void UiRect::reflect(Reflect<UiRect>& r) {
    r.field("anchorMin", &UiRect::anchorMin);
    r.field("anchorMax", &UiRect::anchorMax);
    r.field("pivot", &UiRect::pivot);
    r.field("anchoredPosition", &UiRect::anchoredPosition);
    r.field("sizeDelta", &UiRect::sizeDelta);
    // Where it is drawn: the centre and size of its rectangle in pixels, origin bottom-left.
    r.property("screenPosition", [](const UiRect& u) {
        Rect rc = u.screenRect();
        return Vec2{rc.x + rc.w / 2, rc.y + rc.h / 2};
    });
    r.property("screenSize", [](const UiRect& u) {
        Rect rc = u.screenRect();
        return Vec2{rc.w, rc.h};
    });
}
void Image::reflect(Reflect<Image>& r) {
    r.op("set_fillAmount", &Image::setFillAmount);
    r.field("sprite", &Image::sprite);
    // Writes go through the setter, so a reflected value is clamped to 0..1 as well.
    r.property("fillAmount", &Image::fillAmount, &Image::setFillAmount);
    r.field("raycastTarget", &Image::raycastTarget);
}
void Text::reflect(Reflect<Text>& r) {
    r.field("text", &Text::text);
    r.field("fontSize", &Text::fontSize);
}
void StyledText::reflect(Reflect<StyledText>& r) {
    r.field("text", &StyledText::text);
    r.field("fontSize", &StyledText::fontSize);
    // Shows the two-valued style as a bool; writing false sets Normal.
    r.property(
        "strikethrough",
        [](const StyledText& t) { return t.fontStyle == FontStyle::Strikethrough; },
        [](StyledText& t, bool on) {
            t.fontStyle = on ? FontStyle::Strikethrough : FontStyle::Normal;
        });
}
void Button::reflect(Reflect<Button>& r) {
    r.field("interactable", &Button::interactable);
    r.property("pressed", &Button::pressed, &Button::setPressed);
    r.field("onClick", &Button::onClick);
    r.field("onPointerDown", &Button::onPointerDown);
    r.field("onPointerUp", &Button::onPointerUp);
}

float Slider::clampValue(float v) const {
    // Ordering the two ends first keeps std::clamp valid when minValue is above maxValue.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    return wholeNumbers ? std::round(v) : v;
}
void Slider::setValue(float v) {
    v = clampValue(v);
    // Compared after clamping: on a 0..1 slider, setting 5 and then 7 notifies once, with 1. The
    // value is stored before the listeners run, so they read the new one.
    if (v == value_) return;
    value_ = v;
    onValueChanged.invoke(v);
}
void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
}
float Slider::normalizedValue() const {
    return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue);
}
void Slider::reflect(Reflect<Slider>& r) {
    r.op("set_value", &Slider::setValue);
    r.field("minValue", &Slider::minValue);
    r.field("maxValue", &Slider::maxValue);
    // Clamps against the range in force at that moment, so the range fields must be written before
    // the value: 5 written while maxValue is 1 stores 1.
    r.property("value", &Slider::value, &Slider::setValue);
    r.field("wholeNumbers", &Slider::wholeNumbers);
    r.field("interactable", &Slider::interactable);
    r.field("onValueChanged", &Slider::onValueChanged);
}

void Joystick::drag(Vec2 p) {
    auto* r = getComponent<UiRect>();
    if (!r) return;
    Rect rc = r->screenRect();
    float scale = 1;
    if (auto* c = gameObject().getComponentInParent<Canvas>()) scale = c->scaleFactor();
    Vec2 centre{rc.x + rc.w / 2, rc.y + rc.h / 2};
    // Offset as a fraction of the travel. Radius 80 at scale 2 is 160 pixels, so a pointer 80
    // pixels right of the centre gives 0.5. The lower bound of 1 prevents a division by zero.
    Vec2 d = (p - centre) * (1.0f / std::max(1.0f, radius * scale));
    float len = d.length();
    // Beyond the rim only the length is cut to 1; the direction stays.
    if (len > 1) d = d * (1.0f / len);
    dir_ = d;
    Input& in = gameObject().runtime().input();
    in.setAxis("Horizontal", d.x);
    in.setAxis("Vertical", d.y);
}

void Joystick::release() {
    // A stick at rest leaves the axes alone, so disabling it does not wipe values set from
    // elsewhere.
    if (dir_ == Vec2{}) return;
    dir_ = {};
    if (!gameObject().destroyed()) {
        Input& in = gameObject().runtime().input();
        in.setAxis("Horizontal", 0);
        in.setAxis("Vertical", 0);
    }
}

namespace ui {

namespace {
// Adds an object's graphics before those of its children, so children are drawn over their
// parents. An inactive object cuts off its whole subtree.
void collectUnder(GameObject& o, bool isRoot, std::vector<Graphic*>& out) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    if (!isRoot && o.getComponent<Canvas>()) return;  // drawn with its own canvas
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) out.push_back(g);
    for (auto* ch : o.children()) collectUnder(*ch, false, out);
}

Slider* sliderOf(GameObject& o) {
    return o.getComponentInParent<Slider>();
}

void setSliderFrom(Slider& s, Vec2 p) {
    auto* r = s.getComponent<UiRect>();
    if (!r) return;
    Rect rc = r->screenRect();
    // On a 10..20 slider whose rectangle starts at x 100 and is 200 wide, a pointer at 150 gives
    // 0.25 and so 12.5. Zero width reads as the minimum.
    float t = rc.w > 0 ? clamp01((p.x - rc.x) / rc.w) : 0;
    s.setValue(s.minValue + (s.maxValue - s.minValue) * t);
}

/// A pointer held down on a button, or dragging a slider or joystick.
struct Capture {
    int pointerId = -1;
    Ref<Component> target;
};

/// The UI's own state, shared by every runtime like the canvas list: a capture whose target is
/// gone reads empty.
std::vector<Capture>& captures() {
    static std::vector<Capture> all;
    return all;
}

// The pointer returned goes stale once the list grows or an entry is erased.
Capture* captureOf(int id) {
    for (auto& c : captures())
        if (c.pointerId == id) return &c;
    return nullptr;
}

/// The pointers captured at some moment of the last pointer phase (its Up may have come since).
std::vector<int>& heldThisPhase() {
    static std::vector<int> held;
    return held;
}

void dispatchPointer(const PointerEvent& e);
}  // namespace

void collectGraphics(std::vector<Graphic*>& out) {
    out.clear();
    // Few canvases: walk them in sort order without sorting a copy. Equal orders keep the
    // order in which they were enabled.
    auto canvases = Canvas::all().items();
    int last = std::numeric_limits<int>::min();
    // Each round finds the lowest order above the last one drawn: orders 5, 0, 5 take one round
    // for 0 and one for both 5s.
    for (;;) {
        int next = std::numeric_limits<int>::max();
        bool any = false;
        for (auto* c : canvases)
            if (c->sortOrder > last && c->sortOrder < next) next = c->sortOrder, any = true;
        if (!any) break;
        for (auto* c : canvases)
            if (c->sortOrder == next) collectUnder(c->gameObject(), true, out);
        last = next;
    }
}

void dispatchPointers(const std::vector<PointerEvent>& events) {
    std::vector<int>& held = heldThisPhase();
    // Starts from the pointers already captured; each Down that hits adds its own. Nothing is
    // taken out on Up, so a release in this phase still counts as held.
    held.clear();
    for (const Capture& c : captures()) held.push_back(c.pointerId);
    // By index: a listener may queue more, which are delivered in this same pass.
    for (std::size_t i = 0; i < events.size(); ++i) dispatchPointer(events[i]);
}

bool heldByUi(int pointerId) {
    const std::vector<int>& held = heldThisPhase();
    return std::find(held.begin(), held.end(), pointerId) != held.end();
}

namespace {
void dispatchPointer(const PointerEvent& e) {
    if (e.kind == PointerEvent::Down) {
        std::vector<Graphic*> graphics;
        collectGraphics(graphics);
        Graphic* hit = nullptr;
        // Backwards, because the graphic drawn last lies on top.
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
            if ((*it)->raycastTarget && (*it)->screenRect().contains(e.position)) {
                hit = *it;
                break;
            }
        if (!hit) return;
        heldThisPhase().push_back(e.pointerId);
        GameObject& o = hit->gameObject();
        Component* target = nullptr;
        if (auto* j = o.getComponentInParent<Joystick>(); j && j->isActiveAndEnabled()) {
            j->drag(e.position);
            target = j;
        } else if (auto* s = sliderOf(o); s && s->isActiveAndEnabled() && s->interactable) {
            setSliderFrom(*s, e.position);
            target = s;
        } else if (auto* b = o.getComponentInParent<Button>();
                   b && b->isActiveAndEnabled() && b->interactable) {
            b->setPressed(true);
            target = b;
            b->onPointerDown.invoke();
        }
        // Held by the UI even over a plain panel: its drag is not the view's.
        if (auto* cap = captureOf(e.pointerId))
            cap->target = target;
        else
            captures().push_back({e.pointerId, target});
        return;
    }
    Capture* cap = captureOf(e.pointerId);
    if (!cap) return;
    // Read before the erase below, which invalidates cap. A target that is gone gives null, and
    // the casts below then do nothing.
    Component* target = cap->target.get();
    if (e.kind == PointerEvent::Move) {
        if (auto* j = dynamic_cast<Joystick*>(target)) j->drag(e.position);
        if (auto* s = dynamic_cast<Slider*>(target)) setSliderFrom(*s, e.position);
        return;
    }
    // Up: the capture ends whatever happens next.
    std::erase_if(captures(), [&](const Capture& c) { return c.pointerId == e.pointerId; });
    if (auto* j = dynamic_cast<Joystick*>(target)) j->release();
    if (auto* b = dynamic_cast<Button*>(target)) {
        b->setPressed(false);
        b->onPointerUp.invoke();
        // A click needs the pointer to come up over the same, still usable button.
        auto* r = b->getComponent<UiRect>();
        // Without a rectangle there is nothing to miss, so the release counts as over the button.
        bool over = !r || r->screenRect().contains(e.position);
        if (over && b->isActiveAndEnabled() && b->interactable) b->onClick.invoke();
    }
}
}  // namespace

bool click(Button& b) {
    if (!b.isActiveAndEnabled() || !b.interactable) return false;
    // Listeners may destroy the button, so the reference is tested before each later use. True
    // means the press was delivered; onClick is still skipped if a listener disabled the button.
    Ref<Button> keep(&b);
    b.onPointerDown.invoke();
    if (keep) b.onPointerUp.invoke();
    if (keep && b.isActiveAndEnabled() && b.interactable) b.onClick.invoke();
    return true;
}

}  // namespace ui
}  // namespace eng
