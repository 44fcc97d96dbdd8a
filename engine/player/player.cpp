/*
 * Runs a Runtime in a window. start() builds the Impl with the window, renderer and reused lists;
 * each step() polls events, turns them into game input, advances the runtime by one frame, then
 * draws the world, the UI, the overlays and the inspector, in that order. A false result ends the
 * loop, and finish() tears Impl down and yields the exit code. Sound is held apart from Impl and
 * registered through setSoundOutput(), so it has to be unregistered before it is destroyed.
 */
#include "engine/player/player.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/bank.h"
#include "engine/audio/mixer.h"
#include "engine/base/log.h"
#include "engine/render/character.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/runtime/media.h"
#include "engine/runtime/ui.h"

namespace eng {

namespace {

// Plays the runtime's named clips on the SDL mixer; silent when there is no audio device. The
// device opens at once and the clips are rendered on worker threads meanwhile: a clip asked for
// before it is ready starts from its beginning once it is.
class MixerSoundOutput final : public SoundOutput {
  public:
    bool open() {
        // The bank starts only once the device is open, so without audio no clip is prepared and
        // openSound() never registers this output.
        if (!device_.open()) return false;
        bank_.start();
        return true;
    }
    /// Once a frame: loads the clips finished since and starts what waited for them.
    void update() { voices_.update(); }
    void close() {
        // The voices play on the device, so they stop while it is still open.
        voices_.stopAll();
        device_.close();
    }
    int play(std::string_view clip, float volume, bool loop) override {
        return voices_.play(clip, volume, loop);
    }
    void stop(int voice) override { voices_.stop(voice); }
    void setVolume(int voice, float volume) override { voices_.setVolume(voice, volume); }
    bool playing(int voice) const override { return voices_.playing(voice); }
    float clipLength(std::string_view clip) const override { return voices_.clipLength(clip); }

  private:
    AudioDevice device_;
    SoundBank bank_;
    // Built from the two members above, so it must stay below them; it is also destroyed before
    // them. It is mutable so that the const queries can call it.
    mutable BankPlayer voices_{bank_, device_};
};

// The last lines of the log, for the inspector.
class RecentLog final : public LogSink {
  public:
    void write(const LogLine& line) override {
        lines.push_back(log::format(line));
        // The 201st line pushes out the oldest one.
        if (lines.size() > 200) lines.pop_front();
    }
    std::deque<std::string> lines;
};

KeyCode toKeyCode(Key k) {
    switch (k) {
        case Key::W:
            return KeyCode::W;
        case Key::A:
            return KeyCode::A;
        case Key::S:
            return KeyCode::S;
        case Key::D:
            return KeyCode::D;
        case Key::E:
            return KeyCode::E;
        case Key::Q:
            return KeyCode::Q;
        case Key::Up:
            return KeyCode::Up;
        case Key::Down:
            return KeyCode::Down;
        case Key::Left:
            return KeyCode::Left;
        case Key::Right:
            return KeyCode::Right;
        case Key::Escape:
            return KeyCode::Escape;
        case Key::Space:
            return KeyCode::Space;
        case Key::Enter:
            return KeyCode::Enter;
        case Key::Tab:
            return KeyCode::Tab;
        default:
            // Keys without a counterpart become None, which is still passed to setKey(), for
            // example when F1 is released.
            return KeyCode::None;
    }
}

Primitive toPrimitive(MeshRenderer::Shape s) {
    switch (s) {
        case MeshRenderer::Shape::Box:
            return Primitive::Box;
        case MeshRenderer::Shape::Sphere:
            return Primitive::Sphere;
        case MeshRenderer::Shape::Capsule:
            return Primitive::Capsule;
        case MeshRenderer::Shape::Cylinder:
            return Primitive::Cylinder;
        case MeshRenderer::Shape::Plane:
            return Primitive::Plane;
    }
    // Reached only by a value outside the enum; the switch has no default, so compiler warnings
    // can point out a new shape that is missing above.
    return Primitive::Box;
}

// Picks the pose by case-sensitive substrings of the state name, and the first match wins, so the
// order of the tests matters: "WalkHolding" gives Walking, not Throwing.
CharacterPose poseFor(const std::string& state) {
    auto has = [&](const char* w) { return state.find(w) != std::string::npos; };
    if (has("Walk") || has("Run")) return CharacterPose::Walking;
    if (has("Talk")) return CharacterPose::Talking;
    if (has("Sit")) return CharacterPose::Sitting;
    if (has("Throw") || has("Holding") || has("Shoot") || has("Punch"))
        return CharacterPose::Throwing;
    if (has("Block")) return CharacterPose::Talking;  // arms up
    if (has("KnockedOut")) return CharacterPose::Sitting;
    if (has("Victory") || has("Win") || has("Dance")) return CharacterPose::Victory;
    return CharacterPose::Idle;
}

// Scales the brightness only; alpha is kept.
Color tinted(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Align toAlign(TextAlign a) {
    switch (a) {
        case TextAlign::Left:
            return Align::Left;
        case TextAlign::Center:
            return Align::Center;
        case TextAlign::Right:
            return Align::Right;
    }
    return Align::Center;
}

// Scatter of one particle burst, the same every frame for a given index.
float hash01(int i, int salt) {
    // Multiplication binds tighter than ^, so the two products are combined by the xor. The
    // arithmetic is unsigned, where overflow wraps by definition.
    std::uint32_t h =
        static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // 24 bits fit a float exactly, so the result lies in 0..1, ends included; i = 0 with salt 0
    // gives 0.
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

}  // namespace

struct Player::Impl {
    using Clock = std::chrono::steady_clock;
    Runtime& rt;
    PlayerOptions options;
    std::function<void(double)> everyFrame;
    Clock::time_point started, last;
    // Running average of the frame time in milliseconds, for the stats display.
    float msSmoothed = 16.7f;
    // Exit code: 1 after a failed start or screenshot, otherwise 0.
    int code = 0;
    // True once the log sink is added, so finish() does not remove one after a failed start.
    bool logging = false;
    Window window;
    // Declared after window, so it is destroyed while the window still exists.
    Renderer renderer;
    std::shared_ptr<RecentLog> recent = std::make_shared<RecentLog>();
    std::vector<InputEvent> events;
    std::vector<Graphic*> graphics;
    std::vector<Particle> particles;
    std::vector<MeshRenderer*> heldMeshes;  ///< this frame's shapes drawn in a figure's hand
    bool inspector = false;
    bool stats = false;
    // True from a press that reached the game until its release; drags and releases that began
    // elsewhere are not forwarded.
    bool mouseHeld = false;
    // Last frame's modal state, to notice the moment an overlay takes over.
    bool wasModal = false;
    Ref<GameObject> selected;
    std::function<GameObject*(Runtime&)> makeFreeCamera;
    Ref<GameObject> freeCamera;
    int flying = -1;  ///< the free camera's button held in the inspector, or -1

    // drawWorld() treats the capacity of particles and heldMeshes as a limit and never grows them,
    // so these numbers also bound how much is drawn.
    explicit Impl(Runtime& r) : rt(r) {
        events.reserve(64);
        graphics.reserve(256);
        particles.reserve(1024);
        heldMeshes.reserve(64);
    }

    // F1, F2 and F11 work even under a modal overlay. Other presses must get past the overlays and
    // ImGui before the game sees them.
    void handleInput(const std::vector<Overlay*>& overlays) {
        // Decided once for the whole batch: after a press closes a modal overlay, later presses in
        // the same batch are still kept from the game.
        bool modal =
            std::any_of(overlays.begin(), overlays.end(), [](Overlay* o) { return o->modal(); });
        // Runs only on the frame the overlay appears. A mouse button or finger already down is not
        // released here; its own release event still gets through below.
        if (modal && !wasModal) {
            // An ad or form covers the game, as another app would: the game sees its keys
            // released and nothing more until it is gone.
            for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
                rt.input().setKey(static_cast<KeyCode>(k), false);
        }
        wasModal = modal;
        for (const InputEvent& e : events) {
            switch (e.type) {
                case InputEvent::KeyDown:
                    // Without this, holding F1 would flip the inspector on and off.
                    if (e.repeat) break;
                    if (e.key == Key::F1)
                        inspector = !inspector;
                    else if (e.key == Key::F2)
                        stats = !stats;
                    else if (e.key == Key::F11)
                        window.toggleFullscreen();
                    else if (!modal && !renderer.imguiWantsKeyboard())
                        rt.input().setKey(toKeyCode(e.key), true);
                    break;
                case InputEvent::KeyUp:
                    // Releases are not filtered, so a key that went down before ImGui took the
                    // keyboard cannot stay stuck.
                    rt.input().setKey(toKeyCode(e.key), false);
                    break;
                case InputEvent::MouseDown: {
                    if (e.button != 0 || renderer.imguiWantsMouse()) break;
                    bool taken = false;
                    // Overlays are drawn first to last, so the last one is on top and is asked
                    // first.
                    for (auto it = overlays.rbegin(); it != overlays.rend() && !taken; ++it)
                        taken = (*it)->press(e.x, e.y);
                    // A modal overlay swallows the press even if it does not take it. mouseHeld
                    // stays false, so the matching moves and release are dropped too.
                    if (taken || modal) break;
                    mouseHeld = true;
                    // The mouse feeds both the pointer queue and the touch input, as a finger with
                    // its own id.
                    rt.queuePointer({PointerEvent::Down, {e.x, e.y}, PointerEvent::kMouse});
                    rt.input().touchBegin(Input::kMouseFinger, {e.x, e.y});
                    break;
                }
                case InputEvent::MouseUp:
                    if (e.button != 0 || !mouseHeld) break;
                    mouseHeld = false;
                    rt.queuePointer({PointerEvent::Up, {e.x, e.y}, PointerEvent::kMouse});
                    rt.input().touchEnd(Input::kMouseFinger, {e.x, e.y});
                    break;
                case InputEvent::MouseMove:
                    rt.input().setMousePosition({e.x, e.y});
                    // The position is kept up to date without a button, but movement counts only
                    // during a drag: a dx of 30 adds 3 to the mouse delta.
                    if (mouseHeld) {
                        rt.queuePointer({PointerEvent::Move, {e.x, e.y}, PointerEvent::kMouse});
                        rt.input().touchMove(Input::kMouseFinger, {e.x, e.y});
                        rt.input().addMouseDelta({e.dx * 0.1f, e.dy * 0.1f});
                    }
                    break;
                case InputEvent::FingerDown:
                    if (modal) {
                        // A phone has no mouse: a full-screen ad or form is closed by a tap.
                        for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
                            if ((*it)->modal() && (*it)->press(e.x, e.y)) break;
                        // The break above only leaves the loop; this one keeps the tap from the
                        // game whether or not an overlay took it.
                        break;
                    }
                    rt.input().touchBegin(static_cast<int>(e.finger), {e.x, e.y});
                    // Finger 2 becomes pointer 102 here but stays 2 in the touch input. Move and
                    // Up must use the same offset to match their Down.
                    rt.queuePointer(
                        {PointerEvent::Down, {e.x, e.y}, 100 + static_cast<int>(e.finger)});
                    break;
                case InputEvent::FingerMove:
                    rt.input().touchMove(static_cast<int>(e.finger), {e.x, e.y});
                    rt.queuePointer(
                        {PointerEvent::Move, {e.x, e.y}, 100 + static_cast<int>(e.finger)});
                    break;
                // Not held back by a modal overlay, so a touch that began before it appeared can
                // still end.
                case InputEvent::FingerUp:
                    rt.input().touchEnd(static_cast<int>(e.finger), {e.x, e.y});
                    rt.queuePointer(
                        {PointerEvent::Up, {e.x, e.y}, 100 + static_cast<int>(e.finger)});
                    break;
                default:
                    break;
            }
        }
    }

    void drawWorld() {
        Camera* cam = Camera::main();
        Color clear = cam ? cam->background : Color{0.1f, 0.1f, 0.12f};
        renderer.beginFrame(window.width(), window.height(), clear);
        // The frame has begun and been cleared, so the UI can still be drawn without a camera.
        if (!cam) return;
        renderer.setCamera(cam->viewMatrix(), cam->projectionMatrix());
        // The key light leans the way the camera looks, so the faces in view are the lit ones
        // and nothing in front of the player drops to the ambient floor.
        Vec3 view = cam->transform().forward();
        // A camera looking along +Z gives (0, -1, 0.9). The downward part is fixed, so the light
        // never shines upwards.
        renderer.setLight(Vec3{view.x * 0.7f, -1.0f, view.z * 0.7f + 0.2f}, 0.5f);
        heldMeshes.clear();
        for (MeshRenderer* m : MeshRenderer::all().items()) {
            // Held shapes need the hand's position, which depends on the figure's pose, so they
            // wait for the character loop.
            if (m->heldBy) {
                if (heldMeshes.size() < heldMeshes.capacity()) heldMeshes.push_back(m);
                continue;
            }
            // Offset and size apply in the object's local space, before its world transform.
            Mat4 model = m->transform().localToWorldMatrix() *
                         Mat4::trs(m->drawnOffset(), {}, m->drawnSize());
            renderer.drawMesh(toPrimitive(m->shape), model, m->color);
        }
        for (CharacterRenderer* c : CharacterRenderer::all().items()) {
            Animator* anim = c->getComponent<Animator>();
            CharacterLook look;
            look.skin = c->skin, look.hair = c->hair, look.shirt = c->shirt, look.pants = c->pants;
            look.height = c->height;
            look.holding = std::any_of(heldMeshes.begin(), heldMeshes.end(),
                                       [c](const MeshRenderer* m) { return m->heldBy.get() == c; });
            Transform& t = c->transform();
            // Without an Animator the game clock drives the idle pose.
            float seconds = anim ? anim->stateTime() : static_cast<float>(rt.time().time);
            // The object's own scale is left out; the figure's size comes from look.height.
            const Mat4 root = Mat4::trs(t.position(), t.rotation(), Vec3::one());
            const CharacterPose pose = anim ? poseFor(anim->currentState()) : CharacterPose::Idle;
            renderer.drawCharacter(root, pose, seconds, look);
            if (!look.holding) continue;
            // Takes the same root, pose, seconds and look as drawCharacter(), or the held shape
            // would drift away from the drawn hand.
            const Mat4 grip = characterGrip(root, pose, seconds, look);
            for (const MeshRenderer* m : heldMeshes)
                if (m->heldBy.get() == c)
                    renderer.drawMesh(toPrimitive(m->shape),
                                      grip * Mat4::trs(m->drawnOffset(), {}, m->drawnSize()),
                                      m->color);
        }
        // Fewer than two points make no segment, so such a line is skipped.
        for (LineRenderer* l : LineRenderer::all().items())
            if (l->points.size() >= 2) renderer.drawLine(l->points, l->width, l->color);
        particles.clear();
        // No particle keeps state between frames: each is recomputed from its index and the
        // elapsed time, so the hash must give the same scatter every frame.
        for (ParticleSystem* p : ParticleSystem::all().items()) {
            if (!p->isPlaying()) continue;
            Vec3 origin = p->transform().position();
            float t = p->elapsed();
            // With room for 1024 particles, five full bursts of 200 fit and a sixth gets the
            // remaining 24.
            int n = std::min(p->burstCount, 200);
            for (int i = 0; i < n && particles.size() < particles.capacity(); ++i) {
                // x and z range over -1..1 and y over 0.4..1.2, so every particle starts upwards
                // and the vector is never zero when normalized.
                Vec3 dir{hash01(i, 1) * 2 - 1, hash01(i, 2) * 0.8f + 0.4f, hash01(i, 3) * 2 - 1};
                // Speeds spread from half to one and a half times startSpeed.
                dir = dir.normalized() * (p->startSpeed * (0.5f + hash01(i, 4)));
                // Half of 9.8 m/s^2 times t squared: with gravity 1, a particle has dropped 19.6
                // below its straight path after 2 seconds.
                Vec3 pos = origin + dir * t + Vec3{0, -4.9f * p->gravity * t * t, 0};
                Color col = p->colors.empty()
                                ? p->startColor
                                : p->colors[static_cast<std::size_t>(i) % p->colors.size()];
                // Varies the brightness between 60% and 100%.
                col.r = clamp01(col.r * (0.6f + 0.4f * hash01(i, 5)));
                // Fades linearly, replacing the colour's own alpha: 0.5 s into a 2 s duration
                // leaves 0.75. The 0.01 floor avoids dividing by zero.
                col.a = clamp01(1 - t / std::max(0.01f, p->duration));
                particles.push_back({pos, p->startSize, col});
            }
        }
        if (!particles.empty()) renderer.drawParticles(particles);
        renderer.flush3D();
    }

    void drawUi() {
        UiPainter& ui = renderer.ui();
        ui::collectGraphics(graphics);
        // Painted in list order, so a later graphic covers an earlier one.
        for (Graphic* g : graphics) {
            Rect r = g->screenRect();
            float scale = 1;
            // Font sizes and corner radii follow the canvas; a graphic outside any canvas keeps
            // scale 1.
            if (auto* c = g->gameObject().getComponentInParent<Canvas>()) scale = c->scaleFactor();
            Color col = g->color;
            // A disabled button swaps its colour for grey but keeps its alpha; a pressed one drops
            // to 75% brightness.
            if (auto* b = g->getComponent<Button>()) {
                if (!b->interactable)
                    col = tinted(Color{0.6f, 0.6f, 0.6f, col.a}, 1);
                else if (b->pressed())
                    col = tinted(col, 0.75f);
            }
            // An unknown sprite name falls through to a plain image. So does "rounded" with a fill
            // method, since only ui.image() takes a fill amount.
            if (auto* img = dynamic_cast<Image*>(g)) {
                if (img->sprite.starts_with("portrait"))
                    drawPortrait(ui, img->sprite, r, col, scale);
                else if (img->sprite == "marker")
                    drawMarker(ui, r, col);
                else if (img->sprite == "circle")
                    ui.circle({r.x + r.w / 2, r.y + r.h / 2}, std::min(r.w, r.h) / 2, col);
                else if (img->sprite == "rounded" && img->fillMethod == FillMethod::None)
                    ui.rect(r, col, 12 * scale);
                else
                    ui.image(r, col, img->fillMethod == FillMethod::None ? 1.0f : img->fillAmount(),
                             img->fillMethod);
                // Drawn after the image, which serves as the background for the control.
                if (auto* s = g->getComponent<Slider>()) drawSlider(ui, *s, r, scale);
                if (auto* j = g->getComponent<Joystick>()) drawJoystick(ui, *j, r, scale);
            } else if (auto* t = dynamic_cast<Text*>(g)) {
                // Aligned sideways by the text's own setting, but always centred vertically.
                ui.text(r, t->text, t->fontSize * scale, col, toAlign(t->align), Align::Middle);
            } else if (auto* st = dynamic_cast<StyledText*>(g)) {
                ui.text(r, st->text, st->fontSize * scale, col, toAlign(st->align), Align::Middle,
                        st->fontStyle == FontStyle::Strikethrough);
            }
        }
    }

    // A face in a rounded frame of the image colour, in the skin, hair and shirt of the live
    // figure the sprite is painted from; without one they vary with the sprite's name, so each
    // speaker keeps a look of their own. The backdrop always follows the name.
    static void drawPortrait(UiPainter& ui, std::string_view name, Rect r, Color frame,
                             float scale) {
        // FNV-1a over the bytes of the name; the unsigned char cast makes bytes above 127 hash
        // alike whether or not char is signed.
        std::uint32_t h = 2166136261u;
        for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        // The mask keeps the value non-negative as an int. Each salt gives a separate value that
        // stays fixed for the name.
        auto pick = [&](int salt) { return hash01(static_cast<int>(h & 0x7fffffff), salt); };
        Color shirt{0.2f + 0.7f * pick(3), 0.25f + 0.5f * pick(4), 0.3f + 0.6f * pick(5), 1};
        // All three channels use salt 6, so they darken together from light to dark skin instead
        // of shifting in hue.
        Color skin{0.96f - 0.35f * pick(6), 0.78f - 0.3f * pick(6), 0.62f - 0.28f * pick(6), 1};
        const float dark = 0.1f + 0.5f * pick(7);
        Color hair{dark, dark * 0.7f, 0.1f, 1};
        if (const CharacterRenderer* figure = CharacterRenderer::withPortrait(name)) {
            shirt = opaque(figure->shirt), skin = opaque(figure->skin), hair = opaque(figure->hair);
        }
        const float w = std::min(r.w, r.h);
        const Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
        ui.rect(r, frame, 16 * scale);
        // A 200-wide portrait gets a border of 10; small ones keep at least 4.
        const float inset = std::max(4.0f, w * 0.05f);
        Rect in{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
        ui.rect(in, Color{0.55f + 0.3f * pick(1), 0.7f + 0.2f * pick(2), 0.85f, 1}, 12 * scale);
        // y grows upwards here, so the shirt sits on the bottom edge.
        ui.rect({c.x - in.w * 0.34f, in.y, in.w * 0.68f, in.h * 0.3f}, shirt, in.w * 0.14f);
        const float head = w * 0.24f;
        const Vec2 hc{c.x, in.y + in.h * 0.56f};
        // Painted back to front. The hair reaches 1.28 head radii above the centre and the face
        // only 1, which leaves a rim of hair on top.
        ui.circle(hc + Vec2{0, head * 0.22f}, head * 1.06f, hair);
        ui.rect({hc.x - head * 0.35f, in.y + in.h * 0.22f, head * 0.7f, head}, skin);
        ui.circle(hc, head, skin);
        const Color eye{0.12f, 0.12f, 0.16f, 1};
        ui.circle(hc + Vec2{-head * 0.36f, head * 0.12f}, head * 0.11f, eye);
        ui.circle(hc + Vec2{head * 0.36f, head * 0.12f}, head * 0.11f, eye);
        const float t = std::max(2.0f, head * 0.07f);
        const Color mouth{0.65f, 0.2f, 0.2f, 1};
        // Two strokes that meet lower in the middle make a smile.
        ui.line(hc + Vec2{-head * 0.3f, -head * 0.3f}, hc + Vec2{0, -head * 0.42f}, mouth, t);
        ui.line(hc + Vec2{0, -head * 0.42f}, hc + Vec2{head * 0.3f, -head * 0.3f}, mouth, t);
    }
    static Color opaque(Color c) { return {c.r, c.g, c.b, 1}; }

    // A map pin in the top square of the rect; what is below the square is left to the
    // children (the distance label).
    static void drawMarker(UiPainter& ui, Rect r, Color col) {
        // In a rect 60 wide and 90 high, w is 60: the tip lands 30 above the bottom and the pin
        // fills the square above it.
        const float w = std::min(r.w, r.h);
        const Vec2 head{r.x + r.w / 2, r.y + r.h - w * 0.36f};
        const Vec2 tip{r.x + r.w / 2, r.y + r.h - w};
        const Color edge{0.1f, 0.1f, 0.12f, col.a * 0.6f};
        // Larger than the coloured disc drawn later, so a dark ring of 0.04 w stays visible.
        ui.circle(head, w * 0.38f, edge);
        // Five thick strokes running together at the tip fill the tapering body.
        for (float dx : {-0.22f, -0.11f, 0.0f, 0.11f, 0.22f})
            ui.line(head + Vec2{dx * w, -w * 0.1f}, tip, col, w * 0.12f);
        ui.circle(head, w * 0.34f, col);
        ui.circle(head, w * 0.14f, Color{1, 1, 1, col.a});
    }

    static void drawSlider(UiPainter& ui, Slider& s, Rect r, float scale) {
        // Clamped so that the handle stays on the track: at 0.25 on a 200-wide bar the fill is 50
        // wide and the handle is centred on its end.
        float t = clamp01(s.normalizedValue());
        Rect fill{r.x, r.y, r.w * t, r.h};
        ui.rect(fill, Color{0.25f, 0.65f, 0.95f, 1}, r.h / 2);
        // The lower bound keeps the handle visible on a very thin bar.
        ui.circle({r.x + r.w * t, r.y + r.h / 2}, std::max(r.h * 0.9f, 10 * scale), Color::white());
    }

    static void drawJoystick(UiPainter& ui, Joystick& j, Rect r, float scale) {
        Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
        Vec2 d = j.direction();
        // With direction (1, 0), radius 50 and scale 2 the knob sits 100 to the right of the
        // centre.
        ui.circle(c + Vec2{d.x, d.y} * (j.radius * scale), std::min(r.w, r.h) * 0.22f,
                  Color{1, 1, 1, 0.85f});
    }

    // Calls an operation of the free camera's components by name (the engine knows no game
    // types).
    void flyFreeCamera(const char* operation) {
        // Each component that has the operation gets the call, without arguments; the rest are
        // passed over.
        if (GameObject* o = freeCamera.get())
            for (auto& c : o->components())
                if (const Operation* op = c->typeInfo().findOperation(operation)) op->call(*c, {});
    }

    // A camera to look round the scene with, flown by four held buttons; it starts where the
    // drawing camera stands and goes with the scene.
    void drawFreeCamera() {
        // Read from the reference every frame, so the box clears itself once the camera is gone.
        bool on = static_cast<bool>(freeCamera);
        if (ImGui::Checkbox("Free camera", &on)) {
            if (on) {
                // Taken before the new camera is made, so the pose comes from the one that has
                // been drawing, whichever is main afterwards.
                const Camera* from = Camera::main();
                GameObject* made = makeFreeCamera(rt);
                if (made && from)
                    made->transform().setPositionAndRotation(from->transform().position(),
                                                             from->transform().rotation());
                freeCamera = made;
            } else if (GameObject* o = freeCamera.get()) {
                rt.destroy(*o);
                freeCamera.reset();
            }
            // A camera that was just switched on starts with no button counted as held.
            flying = -1;
        }
        if (!freeCamera) return;
        static const char* const labels[] = {"Forward", "Back", "Left", "Right"};
        static const char* const downs[] = {"OnBtnForwDown", "OnBtnBackDown", "OnBtnLeftDown",
                                            "OnBtnRightDown"};
        int held = -1;
        for (int i = 0; i < 4; ++i) {
            if (i > 0) ImGui::SameLine();
            ImGui::Button(labels[i]);
            // Refers to the button just drawn, so it must follow it directly. It stays true while
            // the button is held, unlike the click that Button() returns.
            if (ImGui::IsItemActive()) held = i;
        }
        // Calls only on a change: pressing Forward sends OnBtnForwDown once and letting go sends
        // BtnStop once.
        if (held != flying) flyFreeCamera(held >= 0 ? downs[held] : "BtnStop");
        flying = held;
    }

    void drawInspector() {
        ImGui::SetNextWindowSize({420, 520}, ImGuiCond_FirstUseEver);
        // Begin() returns false when the window is collapsed, but End() must be called either way.
        if (!ImGui::Begin("Inspector (F1)", &inspector)) {
            ImGui::End();
            return;
        }
        ImGui::Text("scene %d \"%s\"  frame %llu  t=%.2f  scale %.2f", rt.activeSceneIndex(),
                    rt.activeSceneName().c_str(),
                    static_cast<unsigned long long>(rt.time().frameCount), rt.time().time,
                    static_cast<double>(rt.time().timeScale));
        if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::BeginChild("tree", {0, 200}, true);
            rt.forEachRoot([&](GameObject& o) { drawNode(o); });
            ImGui::EndChild();
        }
        // Looked up again every frame, so the panel disappears when the selected object no longer
        // exists.
        if (GameObject* o = selected.get();
            o && ImGui::CollapsingHeader("Components", ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::Text("%s  (%s)", o->path().c_str(),
                        o->activeInHierarchy() ? "active" : "inactive");
            Vec3 p = o->transform().position();
            ImGui::Text("position %.2f %.2f %.2f", static_cast<double>(p.x),
                        static_cast<double>(p.y), static_cast<double>(p.z));
            for (auto& c : o->components()) {
                const TypeInfo& ti = c->typeInfo();
                ImGui::BulletText("%s%s", ti.name.c_str(), c->enabled() ? "" : " (disabled)");
                for (const Field& f : ti.fields)
                    ImGui::Text("    %s = %s", f.name.c_str(), f.show(*c).c_str());
            }
        }
        if (makeFreeCamera) drawFreeCamera();
        if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::BeginChild("log", {0, 160}, true);
            // Printed without formatting, so a percent sign in a log line stays plain text.
            for (auto& l : recent->lines) ImGui::TextUnformatted(l.c_str());
            // Runs every frame and so holds the view at the newest line.
            ImGui::SetScrollHereY(1.0f);
            ImGui::EndChild();
        }
        ImGui::End();
    }

    // Draws one object and, when its node is open, its children recursively.
    void drawNode(GameObject& o) {
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow |
                                   (o.children().empty() ? ImGuiTreeNodeFlags_Leaf : 0) |
                                   (selected.get() == &o ? ImGuiTreeNodeFlags_Selected : 0);
        if (!o.activeInHierarchy())
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
        // The object's address serves as the ImGui id, so objects with equal names open and close
        // separately.
        bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", o.name().c_str());
        if (!o.activeInHierarchy()) ImGui::PopStyleColor();
        // Must come before the children are drawn, because it asks about the last item.
        if (ImGui::IsItemClicked()) selected = &o;
        if (open) {
            for (GameObject* c : o.children()) drawNode(*c);
            // TreePop() belongs only to a node that reported itself open.
            ImGui::TreePop();
        }
    }
};

struct Player::Sound {
    MixerSoundOutput output;
    bool on = false;
};

Player::Player(Runtime& rt) : rt_(rt) {}
Player::~Player() {
    // finish() returns early when there is no Impl, so closeSound() still has to follow for sound
    // opened without start().
    finish();
    closeSound();
}

void Player::closeSound() {
    if (sound_ && sound_->on) {
        // The runtime must let go of the output before it is closed and destroyed.
        setSoundOutput(nullptr);
        sound_->output.close();
    }
    sound_.reset();
}

void Player::openSound() {
    // After a failed open sound_ stays set with on = false, so later calls do not try the device
    // again until closeSound().
    if (sound_) return;
    sound_ = std::make_unique<Sound>();
    sound_->on = sound_->output.open();
    if (sound_->on) setSoundOutput(&sound_->output);
}

void Player::removeOverlay(Overlay* o) {
    // Drops the pointer only; the overlay itself is not deleted.
    std::erase(overlays_, o);
}

int Player::run(const PlayerOptions& options, const std::function<void(double)>& everyFrame) {
    // A failed start still goes through finish(), which returns the code set there and frees Impl.
    if (!start(options, everyFrame)) return finish();
    while (step()) {
    }
    return finish();
}

bool Player::start(const PlayerOptions& options, std::function<void(double)> everyFrame) {
    impl_ = std::make_unique<Impl>(rt_);
    Impl& p = *impl_;
    p.options = options;
    p.everyFrame = std::move(everyFrame);
    // The renderer is initialised only if the window opened. On failure impl_ stays, so that
    // finish() can read the code.
    if (!p.window.open(options.title.c_str(), options.width, options.height, options.hidden) ||
        !p.renderer.init()) {
        p.code = 1;
        return false;
    }
    openSound();
    log::addSink(p.recent);
    p.logging = true;
    p.stats = options.showStats;
    p.makeFreeCamera = options.makeFreeCamera;
    // Set last, so the time spent opening the window and sound counts neither in the first dt nor
    // towards runSeconds.
    p.started = p.last = Impl::Clock::now();
    return true;
}

bool Player::step() {
    if (!impl_ || rt_.quitRequested()) return false;
    Impl& p = *impl_;
    const PlayerOptions& options = p.options;
    if (!p.window.pollEvents(p.events)) return false;
    if (sound_ && sound_->on) sound_->output.update();
    rt_.setScreenSize(p.window.width(), p.window.height());
    // Runs before the runtime's frame, so input takes effect in the frame it arrived.
    p.handleInput(overlays_);

    auto now = Impl::Clock::now();
    double dt = std::chrono::duration<double>(now - p.last).count();
    p.last = now;
    // After a stall of 2 seconds the game advances by only 0.1.
    dt = std::clamp(dt, 0.0, 0.1);
    // Moves 5% of the way to the new value: a 36.7 ms frame lifts an average of 16.7 to 17.7.
    p.msSmoothed += (static_cast<float>(dt) * 1000.0f - p.msSmoothed) * 0.05f;
    if (p.everyFrame) p.everyFrame(dt);
    rt_.frame(dt);

    p.drawWorld();
    p.drawUi();
    for (Overlay* o : overlays_) o->draw(p.renderer.ui(), p.window.width(), p.window.height());
    if (p.stats) p.renderer.ui().drawFrameStats(p.msSmoothed);
    if (p.inspector) p.drawInspector();
    p.renderer.endFrame();
    // Saved after endFrame() and before swap(), while the finished picture is still in the back
    // buffer.
    if (!shotRequest_.empty()) {
        if (!p.renderer.saveScreenshot(shotRequest_)) {
            log::error("screenshot failed: " + shotRequest_);
            p.code = 1;
        }
        // Cleared after a failure as well, so each request is tried once.
        shotRequest_.clear();
    }

    // Real time since start(), not the clamped dt.
    double elapsed = std::chrono::duration<double>(Impl::Clock::now() - p.started).count();
    if (!options.screenshotPath.empty() && elapsed >= options.screenshotAfter) {
        if (!p.renderer.saveScreenshot(options.screenshotPath)) {
            log::error("screenshot failed: " + options.screenshotPath);
            p.code = 1;
        }
        p.window.swap();
        // The timed screenshot ends the run whether or not it was saved; a failure shows in the
        // exit code.
        return false;
    }
    p.window.swap();
    // A runSeconds of zero or less sets no limit. A quit requested during this frame takes effect
    // after the frame has been shown.
    return !(options.runSeconds > 0 && elapsed >= options.runSeconds) && !rt_.quitRequested();
}

int Player::finish() {
    // A second call finds no Impl and returns 1, so the code has to be taken from the first.
    if (!impl_) return 1;
    Impl& p = *impl_;
    closeSound();
    if (p.logging) log::removeSink(p.recent);
    // Copied out because the reset below destroys p.
    int code = p.code;
    impl_.reset();
    return code;
}

}  // namespace eng
