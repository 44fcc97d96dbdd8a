/*
 * Assembles scene objects out of engine components: interface elements under a canvas, boxes for
 * the world and the physical body of a character. The interface builders stack on each other: a
 * panel is a placed image, a plain button is a panel with a Button added, and a full button gains
 * a caption as its child. Nothing is kept here between calls; what a builder creates is handed
 * back by reference for the caller to adjust.
 */
#include "content/scene_kit.h"

#include "engine/runtime/media.h"
#include "engine/world/world.h"

namespace kit {

using namespace eng;

UiRect& place(GameObject& o, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& r = o.addComponent<UiRect>();
    // One value for both anchors and the pivot ties a corner of the rect to the same corner of its
    // parent: with anchor {1, 1} and pos {-20, -10} the top right corner sits 20 left of and 10
    // below the parent's.
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

GameObject& canvas(Runtime& rt, const char* name, int sortOrder) {
    auto& o = rt.createObject(name);
    auto& c = o.addComponent<Canvas>();
    c.referenceHeight = 720;
    c.sortOrder = sortOrder;
    o.addComponent<UiRect>().stretch();
    return o;
}

Image& fullScreen(Runtime& rt, const char* name, GameObject& parent, Color color) {
    auto& o = rt.createObject(name, &parent);
    o.addComponent<UiRect>().stretch();
    auto& img = o.addComponent<Image>();
    img.color = color;
    return img;
}

GameObject& panel(Runtime& rt, const char* name, GameObject& parent, Vec2 anchor, Vec2 pos,
                  Vec2 size, Color color) {
    auto& o = rt.createObject(name, &parent);
    place(o, anchor, pos, size);
    auto& img = o.addComponent<Image>();
    img.color = color;
    img.sprite = "rounded";
    return o;
}

Text& label(Runtime& rt, const char* name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size,
            std::string text, float fontSize, Color color, TextAlign align) {
    auto& o = rt.createObject(name, &parent);
    place(o, anchor, pos, size);
    auto& t = o.addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    t.align = align;
    return t;
}

Text& caption(Runtime& rt, GameObject& button, std::string text, float fontSize) {
    auto& cap = rt.createObject("Label", &button);
    cap.addComponent<UiRect>().stretch();
    auto& t = cap.addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    return t;
}

Button& plainButton(Runtime& rt, const char* name, GameObject& parent, Vec2 anchor, Vec2 pos,
                    Vec2 size, Color color) {
    return panel(rt, name, parent, anchor, pos, size, color).addComponent<Button>();
}

Button& button(Runtime& rt, const char* name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size,
               std::string text, Color color, float fontSize) {
    Button& b = plainButton(rt, name, parent, anchor, pos, size, color);
    caption(rt, b.gameObject(), std::move(text), fontSize);
    return b;
}

GameObject& solid(Runtime& rt, const char* name, GameObject* parent, Vec3 pos, Vec3 size,
                  Color color) {
    auto& o = rt.createObject(name, parent);
    o.transform().setPosition(pos);
    o.addComponent<BoxCollider>().size = size;
    auto& m = o.addComponent<MeshRenderer>();
    m.size = size;
    m.color = color;
    return o;
}

void characterBody(GameObject& o) {
    auto& cap = o.addComponent<CapsuleCollider>();
    cap.radius = 0.35f;
    cap.height = 1.8f;
    // Half the height, so the capsule spans y 0 to 1.8 from the origin; a new height needs a new
    // centre.
    cap.center = {0, 0.9f, 0};
    o.addComponent<Rigidbody>().setKinematic(true);
}

}  // namespace kit
