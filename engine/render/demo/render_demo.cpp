// A small scene to look at the renderer: a classroom floor, desks, a pupil walking in a circle
// and a phone-style UI panel. Esc quits, F11 toggles fullscreen.
// Space cheers, F1 shows an ImGui window over the scene, --poses lines up every pose.
//   render_demo [--hidden] [--frames N] [--screenshot out.png] [--poses] [--inspector]
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <imgui.h>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

using namespace eng;

// Returns 1 if the window or the renderer fails to start, 0 after a normal run.
int main(int argc, char** argv) {
    bool hidden = false, poses = false, inspector = false;
    // Negative means run until the user quits. A count of zero or more also switches the clock to
    // fixed steps and is needed for a screenshot.
    int frames = -1;
    std::string shot;
    // Unknown arguments are ignored, and so is an option whose value is missing at the end. atoi
    // turns a non-number into 0, which ends the loop before its first frame.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hidden"))
            hidden = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            shot = argv[++i];
        else if (!std::strcmp(argv[i], "--poses"))
            poses = true;
        else if (!std::strcmp(argv[i], "--inspector"))
            inspector = true;
    }
    log::addSink(std::make_shared<ConsoleLogSink>(false));

    Window window;
    if (!window.open("render demo", 1280, 720, hidden)) return 1;
    Renderer renderer;
    if (!renderer.init()) return 1;

    std::vector<InputEvent> events;
    events.reserve(64);
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    // Starts at one 60 Hz frame so the average doesn't have to climb from zero.
    float msSmoothed = 16.7f;
    bool victory = false;
    for (int frame = 0; frames < 0 || frame < frames; ++frame) {
        if (!window.pollEvents(events)) break;
        for (const InputEvent& e : events) {
            // Lowers the limit instead of leaving at once: Escape in frame 100 sets frames to 100,
            // frame 100 is still drawn, then 101 < 100 fails. The screenshot test looks for frame
            // 99, so this exit writes none.
            if (e.type == InputEvent::KeyDown && e.key == Key::Escape) frames = frame;
            if (e.type == InputEvent::KeyDown && e.key == Key::F11) window.toggleFullscreen();
            if (e.type == InputEvent::KeyDown && e.key == Key::Space) victory = !victory;
            if (e.type == InputEvent::KeyDown && e.key == Key::F1) inspector = !inspector;
        }
        const auto now = std::chrono::steady_clock::now();
        // With a frame count, time depends on the frame number alone: frame 90 is at 1.5 s on a
        // fast or a slow machine, so screenshots show the same poses.
        const float t = frames >= 0 ? static_cast<float>(frame) / 60.0f
                                    : std::chrono::duration<float>(now - start).count();
        // Moves 5% of the way to the newest frame time, which keeps the readout steady: after
        // 16.7, a frame of 36.7 ms gives 17.7.
        msSmoothed +=
            (std::chrono::duration<float, std::milli>(now - last).count() - msSmoothed) * 0.05f;
        last = now;

        const int w = window.width(), h = window.height();
        renderer.beginFrame(w, h, Color{0.53f, 0.72f, 0.90f});
        // This branch has its own camera and ends, saves and swaps the frame itself, so the
        // classroom, panel and ImGui window below are skipped.
        if (poses) {
            const Mat4 view = Mat4::view({0, 1.4f, -6.5f}, Quat::euler(6, 0, 0));
            const Mat4 proj =
                Mat4::perspective(50, static_cast<float>(w) / static_cast<float>(h), 0.1f, 100);
            renderer.setCamera(view, proj);
            renderer.drawMesh(Primitive::Plane, Mat4::identity(), Color{0.62f, 0.60f, 0.56f});
            // The loop uses i both as an index here and as the CharacterPose value, so the names
            // must keep the order of that enum.
            static constexpr const char* kNames[] = {"Idle",    "Walking",  "Talking",
                                                     "Sitting", "Throwing", "Victory"};
            for (int i = 0; i < 6; ++i) {
                // Six figures 1.1 apart and centred on zero, from -2.75 to 2.75.
                const float x = (static_cast<float>(i) - 2.5f) * 1.1f;
                renderer.drawCharacter(
                    Mat4::trs({x, 0, 0}, Quat::angleAxis(200, Vec3::up()), Vec3::one()),
                    static_cast<CharacterPose>(i), t);
                float clip[4];
                (proj * view).transform4({x, 0, 0}, clip);
                // Dividing by clip w gives -1 to 1 across the view, which is then mapped to
                // pixels: 0.5 in a 1280 wide window lands at 960. The y axis isn't flipped because
                // UI coordinates grow upwards.
                const float sx = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(w);
                const float sy = (clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(h);
                // A 160 by 40 box centred under the feet, from 20 to 60 pixels below them.
                renderer.ui().text({sx - 80, sy - 60, 160, 40}, kNames[i], 24, Color::black(),
                                   Align::Center, Align::Middle);
            }
            renderer.endFrame();
            // Saved before the swap, because the back buffer's contents are undefined after it.
            if (!shot.empty() && frames >= 0 && frame == frames - 1) renderer.saveScreenshot(shot);
            window.swap();
            continue;
        }
        const Quat camRot = Quat::euler(24, 0, 0);
        renderer.setCamera(
            Mat4::view({0, 4.2f, -7.5f}, camRot),
            Mat4::perspective(55, static_cast<float>(w) / static_cast<float>(h), 0.1f, 200));

        // The plane mesh is 10 units wide, so this floor is 24 by 24 and runs from z -10 to 14,
        // beyond the board.
        renderer.drawMesh(Primitive::Plane, Mat4::trs({0, 0, 2}, {}, {2.4f, 1, 2.4f}),
                          Color{0.62f, 0.60f, 0.56f});
        // Desks in rows, a board on the far wall.
        for (int row = 0; row < 3; ++row)
            for (int col = -2; col <= 2; ++col) {
                const Vec3 at{col * 2.2f, 0, 3.0f + row * 2.4f};
                renderer.drawMesh(Primitive::Box,
                                  Mat4::trs(at + Vec3{0, 0.72f, 0}, {}, {1.2f, 0.06f, 0.6f}),
                                  Color{0.72f, 0.52f, 0.32f});
                // The cylinder mesh is 2 units tall, so a scale of 0.35 gives a leg from the floor
                // to 0.70, just inside the desk top, whose underside is at 0.69.
                for (float lx : {-0.5f, 0.5f})
                    renderer.drawMesh(Primitive::Cylinder,
                                      Mat4::trs(at + Vec3{lx, 0.35f, 0}, {}, {0.06f, 0.35f, 0.06f}),
                                      Color{0.3f, 0.3f, 0.33f});
            }
        renderer.drawMesh(Primitive::Box, Mat4::trs({0, 1.6f, 11}, {}, {6, 2, 0.1f}),
                          Color{0.15f, 0.35f, 0.25f});
        renderer.drawMesh(Primitive::Sphere, Mat4::trs({3.5f, 0.25f, 0.5f}, {}, Vec3::one() * 0.5f),
                          Color{0.95f, 0.35f, 0.2f});
        // The capsule is also 2 units tall, so at height 1 it stands on the floor.
        renderer.drawMesh(Primitive::Capsule, Mat4::trs({-3.5f, 1, 0.5f}, {}, Vec3::one()),
                          Color{0.4f, 0.7f, 0.35f});
        renderer.drawMesh(Primitive::Box, Mat4::trs({0, 0.5f, 12.0f}, {}, {16, 1, 0.2f}),
                          Color{0.9f, 0.85f, 0.7f, 0.5f});

        // A pupil walks a circle; a teacher talks at the board.
        const float a = t * 0.6f;
        // The path is an ellipse, 2.5 wide and 1.2 deep to each side of its centre; at 0.6 radians
        // a second a lap takes about 10.5 s.
        const Vec3 walkPos{std::sin(a) * 2.5f, 0, 1.5f + std::cos(a) * 1.2f};
        // angleAxis takes degrees. At a = 0 the pupil moves towards +X, which is a yaw of 90; a
        // quarter lap later it moves towards -Z, a yaw of 180.
        const Quat facing = Quat::angleAxis(a * kRad2Deg + 90, Vec3::up());
        renderer.drawCharacter(Mat4::trs(walkPos, facing, Vec3::one()),
                               victory ? CharacterPose::Victory : CharacterPose::Walking, t);
        CharacterLook teacher;
        teacher.shirt = {0.75f, 0.2f, 0.25f};
        teacher.hair = {0.1f, 0.08f, 0.07f};
        renderer.drawCharacter(
            Mat4::trs({-1.5f, 0, 9.5f}, Quat::angleAxis(180, Vec3::up()), Vec3::one()),
            CharacterPose::Talking, t, teacher);
        CharacterLook sitter;
        sitter.shirt = {0.95f, 0.75f, 0.2f};
        renderer.drawCharacter(Mat4::trs({2.2f, 0, 2.4f}, {}, Vec3::one()), CharacterPose::Sitting,
                               t, sitter);

        // Raised 0.05 so the line doesn't fight with the floor for depth.
        const Vec3 path[] = {{-4, 0.05f, 0}, {-2, 0.05f, 1}, {0, 0.05f, 0.2f}, {2, 0.05f, 1}};
        renderer.drawLine(path, 0.08f, Color{1, 0.9f, 0.2f});
        Particle sparks[24];
        for (int i = 0; i < 24; ++i) {
            // Spaces the sparks 15 degrees apart in a ring around the ball; adding t turns it one
            // radian a second. Height uses twice the angle, so the ring has two crests and two
            // dips between 0.6 and 1.2.
            const float k = static_cast<float>(i) / 24 * 2 * kPi + t;
            sparks[i] = {{3.5f + std::cos(k) * 0.6f, 0.9f + 0.3f * std::sin(k * 2),
                          0.5f + std::sin(k) * 0.6f},
                         0.12f,
                         {1, 0.85f, 0.3f, 0.9f}};
        }
        renderer.drawParticles(sparks);
        renderer.flush3D();

        UiPainter& ui = renderer.ui();
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // Anchored to the top right corner with a margin of 20 pixels, since y grows upwards.
        const Rect panel{fw - 380, fh - 250, 360, 230};
        ui.rect(panel, Color{0.1f, 0.12f, 0.2f, 0.88f}, 14);
        ui.text({panel.x + 18, panel.y + panel.h - 56, panel.w - 36, 44}, "Today's missions", 28,
                Color::white(), Align::Left, Align::Middle);
        ui.text({panel.x + 18, panel.y + 104, panel.w - 36, 60}, "Find your seat in class", 20,
                Color{0.7f, 0.75f, 0.8f}, Align::Left, Align::Top, true);
        ui.text({panel.x + 18, panel.y + 40, panel.w - 36, 60},
                "Bring the teacher the lost homework from the library", 20, Color::white(),
                Align::Left, Align::Top);
        // The dark track goes first so the green fill, in the same rectangle, covers it. The fill
        // swings between 0 and 1 about every 12.6 s.
        ui.image({panel.x + 18, panel.y + 14, panel.w - 36, 14}, Color{0.25f, 0.27f, 0.35f});
        ui.image({panel.x + 18, panel.y + 14, panel.w - 36, 14}, Color{0.3f, 0.85f, 0.45f},
                 0.5f + 0.5f * std::sin(t * 0.5f), FillMethod::Horizontal);
        // A round action button with a cool-down sweep.
        const Vec2 button{fw - 110, 110};
        ui.circle(button, 70, Color{1, 1, 1, 0.25f});
        // The sweep runs from 0 to 1 every 4 s and then starts again.
        ui.image({button.x - 50, button.y - 50, 100, 100}, Color{0.2f, 0.6f, 1.0f, 0.85f},
                 std::fmod(t * 0.25f, 1.0f), FillMethod::Radial360);
        ui.text({button.x - 70, button.y - 70, 140, 140}, "Talk", 28, Color::white(), Align::Center,
                Align::Middle);
        ui.rectOutline({20, 20, 260, 60}, Color{1, 1, 1, 0.8f}, 3);
        ui.text({20, 20, 260, 60}, "Walk with W A S D", 22, Color::white(), Align::Center,
                Align::Middle);
        ui.drawFrameStats(msSmoothed);
        // The test of inspector comes first, so no ImGui frame is begun while the window is
        // hidden.
        if (inspector && renderer.beginImGuiFrame()) {
            ImGui::Begin("Renderer");
            ImGui::Text("draw calls %d, meshes %d", renderer.stats().drawCalls,
                        renderer.stats().instances);
            // Shares its flag with the Space key. The pupil is already drawn by now, so a click
            // shows in the next frame.
            ImGui::Checkbox("Victory", &victory);
            ImGui::End();
        }
        renderer.endFrame();

        if (!shot.empty() && frames >= 0 && frame == frames - 1) renderer.saveScreenshot(shot);
        window.swap();
    }
    // GL objects can only be released while their context exists, so the renderer goes before the
    // window.
    renderer.shutdown();
    window.close();
    return 0;
}
