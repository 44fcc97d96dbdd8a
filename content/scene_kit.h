#pragma once
// Small builders the scenes share: UI placed by one anchor in reference pixels (720 high), and
// solid boxes that are seen and collided with.
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"

namespace kit {

using eng::Color;
using eng::GameObject;
using eng::Runtime;
using eng::Vec2;
using eng::Vec3;

inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1};
inline constexpr Vec2 kBottom{0.5f, 0};
inline constexpr Vec2 kTopLeft{0, 1};
inline constexpr Vec2 kTopRight{1, 1};
inline constexpr Vec2 kBottomLeft{0, 0};
inline constexpr Vec2 kBottomRight{1, 0};

/// Places `o` by one anchor that is also its pivot (offsets in reference pixels).
eng::UiRect& place(GameObject& o, Vec2 anchor, Vec2 pos, Vec2 size);
/// A root canvas filling the screen, scaled from 720 reference pixels high.
GameObject& canvas(Runtime& rt, const char* name, int sortOrder);
/// An image filling its parent.
eng::Image& fullScreen(Runtime& rt, const char* name, GameObject& parent, Color color);
/// A rounded panel.
GameObject& panel(Runtime& rt, const char* name, GameObject& parent, Vec2 anchor, Vec2 pos,
                  Vec2 size, Color color);
eng::Text& label(Runtime& rt, const char* name, GameObject& parent, Vec2 anchor, Vec2 pos,
                 Vec2 size, std::string text, float fontSize, Color color = Color::white(),
                 eng::TextAlign align = eng::TextAlign::Center);
/// A centred caption filling a button.
eng::Text& caption(Runtime& rt, GameObject& button, std::string text, float fontSize);
/// A rounded button; the player draws its pressed and disabled looks.
eng::Button& plainButton(Runtime& rt, const char* name, GameObject& parent, Vec2 anchor, Vec2 pos,
                         Vec2 size, Color color);
/// A rounded button with a centred caption.
eng::Button& button(Runtime& rt, const char* name, GameObject& parent, Vec2 anchor, Vec2 pos,
                    Vec2 size, std::string text, Color color, float fontSize = 30);
/// A box that is drawn and collided with, at a world position.
GameObject& solid(Runtime& rt, const char* name, GameObject* parent, Vec3 pos, Vec3 size,
                  Color color);

/// A character's body: a 1.8 m capsule standing on the object's origin, moved by code.
void characterBody(GameObject& o);

}  // namespace kit
