/*
 * Draws real frames in an SDL window and checks them by reading the pixels back, along with the
 * renderer's counters and the window's events. The fixture opens the window and then starts the
 * renderer; a test draws a frame, calls grab() and looks at single pixels through at() or
 * project(). Colours under lighting are compared by ratio or with a tolerance, flat UI colours
 * nearly exactly. Tests on the fixture are skipped where DISPLAY is not set. The last test needs
 * no display and checks that opening fails cleanly.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "support/alloc_counter.h"

namespace {

using namespace eng;

// The colours lie far apart in at least one channel, so a pixel can be told to belong to one of
// them.
constexpr Color kClear{0.1f, 0.2f, 0.6f};
constexpr Color kPanel{0.9f, 0.8f, 0.1f};
constexpr Color kFloor{0.5f, 0.5f, 0.5f};
constexpr Color kRed{0.9f, 0.1f, 0.1f};

// Plain ints, so that products such as 3 * g and differences do not wrap as bytes would.
struct Pixel {
    int r, g, b;
};

// Holds one window and renderer per test, and the last picture read back.
class WindowTest : public testing::Test {
  protected:
    // The window comes first, because the renderer needs its context to start. A skip or a failed
    // assertion here keeps the test body from running.
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "DISPLAY is not set: no X server to open a window on";
        ASSERT_TRUE(window.open("render test", 480, 320, true));
        ASSERT_TRUE(renderer.init());
        events.reserve(64);
    }
    // Runs after a skipped or failed SetUp as well, so both calls must cope with something never
    // opened. The renderer goes first, while the window it draws into still exists.
    void TearDown() override {
        renderer.shutdown();
        window.close();
    }

    // Draws the test scene; returns the camera's view-projection for locating things on screen.
    Mat4 drawScene(float t = 0) {
        const int w = window.width(), h = window.height();
        renderer.beginFrame(w, h, kClear);
        // The camera stands 3 up and 6 back, tilted 20 degrees down and looking along +Z.
        const Mat4 view = Mat4::view({0, 3, -6}, Quat::euler(20, 0, 0));
        const Mat4 proj =
            Mat4::perspective(60, static_cast<float>(w) / static_cast<float>(h), 0.1f, 100);
        renderer.setCamera(view, proj);
        renderer.drawMesh(Primitive::Plane, Mat4::identity(), kFloor);
        // The centre is half a unit up, so the box stands on the floor with its top at y = 1.
        renderer.drawMesh(Primitive::Box, Mat4::translation({1.5f, 0.5f, 0}), kRed);
        CharacterLook look;
        look.shirt = {0.1f, 0.3f, 0.95f};
        renderer.drawCharacter(Mat4::translation({-1.5f, 0, 0}), CharacterPose::Walking, t, look);
        // The scene is flushed before any UI is added, so the panel lies over it.
        renderer.flush3D();
        // UI coordinates start at the bottom left: in a window 320 high the panel covers y from
        // 210 to 310.
        renderer.ui().rect({10, static_cast<float>(h) - 110, 200, 100}, kPanel, 8);
        renderer.ui().text({10, static_cast<float>(h) - 110, 200, 100}, "Mission", 28,
                           Color::black(), Align::Center, Align::Middle);
        renderer.endFrame();
        return proj * view;
    }

    // Refills pixels, width and height. at() and project() look at this picture, so they need a
    // successful grab() after the frame in question.
    bool grab() { return renderer.readPixels(pixels, width, height); }

    // Pixel at (x, y) counted from the bottom-left, as the UI and input count.
    Pixel at(int x, int y) const {
        // Rows are stored from the top down, so y is flipped: with a height of 320, y = 315 is row
        // 4. The position must lie inside the picture.
        const std::uint8_t* p =
            &pixels[static_cast<std::size_t>(((height - 1 - y) * width + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    // Finds the pixel where a world point was drawn, given the same matrix the frame used.
    Pixel project(const Mat4& viewProj, Vec3 world) const {
        float clip[4];
        viewProj.transform4(world, clip);
        // Dividing by the fourth component gives -1 to 1 across the screen, which is mapped to
        // pixels: 0 becomes 240 in a width of 480. The point must be in front of the camera.
        const int x =
            static_cast<int>((clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(width));
        const int y =
            static_cast<int>((clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(height));
        return at(x, y);
    }
    // Each channel may be off by the tolerance, in steps of 255: 0.2 becomes 51, so 45 to 57 pass
    // by default.
    static bool near(Pixel p, Color c, int tolerance = 6) {
        return std::abs(p.r - static_cast<int>(c.r * 255 + 0.5f)) <= tolerance &&
               std::abs(p.g - static_cast<int>(c.g * 255 + 0.5f)) <= tolerance &&
               std::abs(p.b - static_cast<int>(c.b * 255 + 0.5f)) <= tolerance;
    }

    // Declared before the renderer, so it is destroyed after it.
    Window window;
    Renderer renderer;
    std::vector<InputEvent> events;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(WindowTest, scene_and_ui_land_where_they_were_drawn) {
    const Mat4 viewProj = drawScene();
    ASSERT_TRUE(grab());
    ASSERT_EQ(width, window.width());
    ASSERT_EQ(height, window.height());

    EXPECT_TRUE(near(at(width - 5, height - 5), kClear)) << "sky corner shows the clear colour";
    const Pixel panel = at(30, height - 30);
    EXPECT_TRUE(near(panel, kPanel)) << panel.r << " " << panel.g << " " << panel.b;
    // The text is black on the panel: its middle holds dark pixels, its edge none.
    int dark = 0;
    // Looks at 100 by 20 pixels around the middle of the panel; more than 40 dark ones of these
    // 2000 mean that text is there.
    for (int x = 60; x < 160; ++x)
        for (int y = height - 70; y < height - 50; ++y) dark += at(x, y).r < 80;
    EXPECT_GT(dark, 40);
    EXPECT_TRUE(near(at(15, height - 100), kPanel));

    const Pixel floor = project(viewProj, {0, 0, 3});
    // Light changes the floor's brightness, so the test asks only that it is not the background,
    // is grey and is not too dark.
    EXPECT_FALSE(near(floor, kClear, 20));
    EXPECT_NEAR(floor.r, floor.b, 6) << "the floor stays grey under the light";
    EXPECT_GT(floor.r, 40);

    const Pixel box = project(viewProj, {1.5f, 1.0f, -0.2f});  // its lit top face
    EXPECT_GT(box.r, 120);
    // kRed has nine times as much red as green or blue. White light keeps that ratio, so three
    // times leaves a wide margin.
    EXPECT_GT(box.r, 3 * box.g);
    EXPECT_GT(box.r, 3 * box.b);
    // A point on the front of the shirt, which is mostly blue.
    const Pixel chest = project(viewProj, {-1.5f, 1.25f, -0.1f});
    EXPECT_GT(chest.b, 2 * chest.r) << chest.r << " " << chest.g << " " << chest.b;

    // Keep a screenshot next to the test binary for eyes to check.
    EXPECT_TRUE(renderer.saveScreenshot(
        (std::filesystem::temp_directory_path() / "render_window_test.png").string()));
}

// A software renderer draws a frame of the window's size into the window itself; any other size
// goes through a target of its own. Both read back whole, and the window's size works again after.
TEST_F(WindowTest, a_frame_smaller_than_the_window_is_drawn_and_read_back_whole) {
    // Smaller than the 480 by 320 window in both directions.
    renderer.beginFrame(200, 120, kRed);
    renderer.ui().rect({0, 0, 50, 40}, kPanel);
    renderer.endFrame();
    ASSERT_TRUE(grab());
    ASSERT_EQ(width, 200);
    ASSERT_EQ(height, 120);
    // One pixel inside the panel at the bottom left and one near the opposite corner, so a cropped
    // or shifted picture fails.
    EXPECT_TRUE(near(at(10, 10), kPanel));
    EXPECT_TRUE(near(at(190, 110), kRed));

    // Back to the window's own size, to show that the smaller frame left nothing behind.
    drawScene();
    ASSERT_TRUE(grab());
    ASSERT_EQ(width, window.width());
    EXPECT_TRUE(near(at(width - 5, height - 5), kClear));
    EXPECT_TRUE(near(at(30, height - 30), kPanel));
}

TEST_F(WindowTest, translucent_meshes_blend_over_what_is_behind_them) {
    const int w = window.width(), h = window.height();
    // Draws a red wall, with or without a half-transparent pane in front of it, and returns the
    // pixel in the middle.
    auto frame = [&](bool withGlass) {
        renderer.beginFrame(w, h, Color::black());
        renderer.setCamera(
            Mat4::view({0, 0, -3}, {}),
            Mat4::perspective(60, static_cast<float>(w) / static_cast<float>(h), 0.1f, 50));
        // Drawn nearest first on purpose: the renderer must still blend back to front.
        if (withGlass)
            renderer.drawMesh(Primitive::Box, Mat4::trs({0, 0, 0}, {}, {2, 2, 0.1f}),
                              Color{1, 1, 1, 0.5f});
        renderer.drawMesh(Primitive::Box, Mat4::trs({0, 0, 1}, {}, {4, 4, 0.1f}), Color{1, 0, 0});
        renderer.endFrame();
        EXPECT_TRUE(grab());
        return at(width / 2, height / 2);
    };
    const Pixel wall = frame(false);
    // The wall must be clearly lit, or the comparisons below would hold for almost any dark pixel.
    ASSERT_GT(wall.r, 60);
    const Pixel through = frame(true);
    // Both faces take the same light, so half white over red keeps red and adds half of it
    // to green and blue.
    EXPECT_NEAR(through.r, wall.r, 6);
    // With the wall at 200, white under the same light is 200 too: red gives 100 + 100 = 200,
    // while green gives 100 + 0 = 100.
    EXPECT_NEAR(through.g, wall.r / 2, 8);
    EXPECT_NEAR(through.b, wall.r / 2, 8);
    // Counts the second frame, with both wall and pane.
    EXPECT_EQ(renderer.stats().instances, 2);
}

TEST_F(WindowTest, a_steady_frame_allocates_nothing_and_batches_by_primitive) {
    // The first frames may allocate while buffers grow to the size the scene needs; only the frame
    // after them has to manage without.
    for (int i = 0; i < 3; ++i) drawScene(static_cast<float>(i) * 0.1f);
    // The difference between two readings is what counts, so earlier allocations do not matter.
    const long before = testsupport::threadHeapAllocations();
    drawScene(0.4f);
    EXPECT_EQ(testsupport::threadHeapAllocations() - before, 0);
    // Plane, box, and the character's boxes, capsules, spheres and cylinders: one draw for each
    // shape at each level of detail it takes, and the translucent blob shadow one more.
    EXPECT_LE(renderer.stats().drawCalls, 2 + 3 * kDetailLevels + 1);
    // Shows that the figure was really drawn and that the low number of draws comes from batching.
    EXPECT_GT(renderer.stats().instances, 15);
}

TEST_F(WindowTest, many_meshes_of_one_shape_take_one_draw_and_those_out_of_view_none) {
    const int w = window.width(), h = window.height();
    renderer.beginFrame(w, h, kClear);
    renderer.setCamera(
        Mat4::view({0, 0, -10}, {}),
        Mat4::perspective(60, static_cast<float>(w) / static_cast<float>(h), 0.1f, 100));
    // A grid of 10 by 10 spheres, x from -4.5 to 4.5 and y from -3 to 2.4, all within view.
    for (int i = 0; i < 100; ++i)
        renderer.drawMesh(
            Primitive::Sphere,
            Mat4::trs({static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) * 0.6f - 3, 0},
                      {}, Vec3::one() * 0.5f),
            kRed);
    // Behind the camera, beyond the far plane, off to the side: left out.
    renderer.drawMesh(Primitive::Box, Mat4::translation({0, 0, -12}), kRed);
    // The camera is at z = -10 and sees 100 far, so the view ends at z = 90.
    renderer.drawMesh(Primitive::Box, Mat4::translation({0, 0, 95}), kRed);
    renderer.drawMesh(Primitive::Box, Mat4::translation({40, 0, 0}), kRed);
    // Its centre out of view, its edge in it: drawn.
    const float edge = 10 * std::tan(30 * kDeg2Rad) * static_cast<float>(w) / static_cast<float>(h);
    // Ten units away the view is 5.77 high to either side of the middle, and 8.66 wide at 480 by
    // 320. The centre at 9.06 is outside, but the box reaches back to 8.56.
    renderer.drawMesh(Primitive::Box, Mat4::trs({edge + 0.4f, 0, 0}, {}, {1, 1, 1}), kRed);
    renderer.flush3D();
    renderer.endFrame();
    // The hundred spheres and the box at the edge; the other three boxes count as culled. Spheres
    // and box are two shapes, hence two draws.
    EXPECT_EQ(renderer.stats().instances, 101);
    EXPECT_EQ(renderer.stats().culled, 3);
    EXPECT_EQ(renderer.stats().drawCalls, 2);
    ASSERT_TRUE(grab());
    EXPECT_GT(at(width - 1, height / 2).r, 80) << "the box at the edge shows";
}

TEST_F(WindowTest, closed_shapes_show_their_outside_mirrored_or_not_and_a_plane_both_sides) {
    const int w = window.width(), h = window.height();
    const Mat4 proj =
        Mat4::perspective(60, static_cast<float>(w) / static_cast<float>(h), 0.1f, 100);
    // Draws one shape alone and returns the pixel in the middle of the screen.
    auto centre = [&](const Mat4& view, Primitive p, const Mat4& model) {
        renderer.beginFrame(w, h, kClear);
        renderer.setCamera(view, proj);
        renderer.drawMesh(p, model, kRed);
        renderer.endFrame();
        EXPECT_TRUE(grab());
        return at(width / 2, height / 2);
    };
    const Mat4 front = Mat4::view({0, 0, -4}, {});
    // Each shape is seen from the front, mirrored, and from a camera inside it at four times the
    // size. From inside only the backs of its faces are in view, and these must not be drawn.
    for (Primitive p :
         {Primitive::Box, Primitive::Sphere, Primitive::Capsule, Primitive::Cylinder}) {
        const Pixel plain = centre(front, p, Mat4::identity());
        // A scale of -1 along x reverses the winding of each triangle, so without special care the
        // renderer would drop the front and show the back.
        const Pixel mirrored = centre(front, p, Mat4::trs({}, {}, {-1, 1, 1}));
        EXPECT_GT(plain.r, 100) << static_cast<int>(p);
        EXPECT_NEAR(mirrored.r, plain.r, 2) << static_cast<int>(p);
        EXPECT_TRUE(near(centre(Mat4::view({}, {}), p, Mat4::trs({}, {}, Vec3::one() * 4)), kClear))
            << "from inside, shape " << static_cast<int>(p);
    }
    const Pixel above =
        centre(Mat4::view({0, 3, 0}, Quat::euler(90, 0, 0)), Primitive::Plane, Mat4::identity());
    const Pixel below =
        centre(Mat4::view({0, -3, 0}, Quat::euler(-90, 0, 0)), Primitive::Plane, Mat4::identity());
    // Only asks that something is drawn, as the two sides may be lit differently.
    EXPECT_FALSE(near(above, kClear, 20));
    EXPECT_FALSE(near(below, kClear, 20));
}

// Draws several fills and one struck-out word in a single frame, then probes points on either side
// of each edge.
TEST_F(WindowTest, ui_fills_wrap_and_strike_where_asked) {
    const int w = window.width(), h = window.height();
    UiPainter& ui = renderer.ui();
    renderer.beginFrame(w, h, Color::black());
    // A quarter of a radial fill covers the top-right quadrant, clockwise from 12 o'clock.
    ui.image({20, 20, 100, 100}, Color{0, 1, 0}, 0.25f, FillMethod::Radial360);
    // Half of a horizontal fill covers the left half.
    ui.image({140, 20, 100, 40}, Color{1, 0, 0}, 0.5f, FillMethod::Horizontal);
    // Fills from the bottom: 30% of 100 covers y from 80 to 110, so 90 is blue and 150 is not.
    ui.image({140, 80, 40, 100}, Color{0, 0, 1}, 0.3f, FillMethod::Vertical);
    const Vec2 one = ui.measureText("Homework", 20);
    const Vec2 wrapped = ui.measureText("Bring the lost homework back to class", 20, 120);
    // The last argument asks for the strike.
    ui.text({260, 150, 200, 40}, "Done", 40, Color::white(), Align::Left, Align::Bottom, true);
    renderer.endFrame();
    ASSERT_TRUE(grab());

    // The image spans 20 to 120 both ways with its middle at 70, so 95 and 45 lie on either side
    // of it.
    EXPECT_EQ(at(95, 95).g, 255) << "top-right quadrant";
    EXPECT_EQ(at(45, 95).g, 0) << "top-left quadrant stays empty";
    EXPECT_EQ(at(95, 45).g, 0) << "bottom-right quadrant stays empty";
    EXPECT_EQ(at(160, 40).r, 255);
    EXPECT_EQ(at(220, 40).r, 0);
    EXPECT_EQ(at(160, 90).b, 255);
    EXPECT_EQ(at(160, 150).b, 0);

    EXPECT_GT(one.x, 40);
    EXPECT_EQ(one.y, 20);
    EXPECT_LE(wrapped.x, 120);
    // Three lines at size 20 make 60.
    EXPECT_GE(wrapped.y, 60) << "at least three lines";

    // The strike runs through the word: a long run of lit pixels on one row inside the text.
    int longest = 0;
    for (int y = 150; y < 190; ++y) {
        int run = 0;
        for (int x = 260; x < 460; ++x) {
            // A darker pixel starts the count again. Gaps between letters break a run in plain
            // text, so only the strike can cross the word.
            run = at(x, y).r > 200 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_GT(longest, 60);
}

TEST_F(WindowTest, lines_and_particles_face_the_camera) {
    const int w = window.width(), h = window.height();
    renderer.beginFrame(w, h, Color::black());
    const Mat4 view = Mat4::view({0, 0, -5}, {});
    const Mat4 proj =
        Mat4::perspective(60, static_cast<float>(w) / static_cast<float>(h), 0.1f, 50);
    renderer.setCamera(view, proj);
    // Lies at y = -1 and is 0.2 wide, so it ends 0.1 above and below that; the probe at -1.3 is
    // well clear.
    const Vec3 line[] = {{-2, -1, 0}, {0, -1, 0}, {2, -1, 0}};
    renderer.drawLine(line, 0.2f, Color{1, 1, 0});
    const Particle puff[] = {{{0, 1, 0}, 0.6f, Color{0, 1, 1}}};
    renderer.drawParticles(puff);
    renderer.endFrame();
    ASSERT_TRUE(grab());
    const Mat4 viewProj = proj * view;
    const Pixel onLine = project(viewProj, {1, -1, 0});
    EXPECT_GT(onLine.r, 240);
    EXPECT_GT(onLine.g, 240);
    const Pixel offLine = project(viewProj, {1, -1.3f, 0});
    EXPECT_LT(offLine.r, 10);
    const Pixel puffCentre = project(viewProj, {0, 1, 0});
    EXPECT_GT(puffCentre.b, 240);
    // The quad's corner fades out: particles are round.
    const Pixel puffCorner = project(viewProj, {0.28f, 1.28f, 0});
    // The probe is 0.28 off in both directions, 0.40 from the centre and so farther than 0.3, half
    // of the 0.6 given as size.
    EXPECT_LT(puffCorner.b, 60);
}

TEST_F(WindowTest, resizing_the_window_reports_a_resize) {
    window.setSize(400, 300);
    bool resized = false;
    // The window system may answer later, so this polls up to 200 times with 5 ms between, about a
    // second in all.
    for (int i = 0; i < 200 && !resized; ++i) {
        ASSERT_TRUE(window.pollEvents(events));
        for (const InputEvent& e : events)
            if (e.type == InputEvent::Resize) {
                resized = true;
                EXPECT_EQ(e.x, 400);
                EXPECT_EQ(e.y, 300);
            }
        if (!resized) SDL_Delay(5);
    }
    ASSERT_TRUE(resized);
    EXPECT_EQ(window.width(), 400);
    EXPECT_EQ(window.height(), 300);
    // A frame drawn now must have the new size too, not just the reported event.
    drawScene();
    ASSERT_TRUE(grab());
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
}

TEST_F(WindowTest, pointer_events_count_from_the_bottom_left) {
    const Uint32 id = SDL_GetWindowID(window.sdlWindow());
    const int h = window.height();
    // Start-up events have to be collected and thrown away first, or they would shift the indexes
    // checked below.
    SDL_PumpEvents();
    window.pollEvents(events);  // drop start-up events

    // Events are put into SDL's queue by hand, so the test does not depend on a real mouse or
    // keyboard.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 12;
    e.button.y = 20;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = 30;
    e.motion.y = 0;
    e.motion.xrel = 3;
    e.motion.yrel = 4;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = id;
    e.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch: must not arrive twice
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.75f;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.keysym.sym = SDLK_a;
    e.key.repeat = 1;
    SDL_PushEvent(&e);

    ASSERT_TRUE(window.pollEvents(events));
    // Five events went in; the mouse event made from a touch is dropped.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEvent::MouseDown);
    // SDL numbers the right button 3, the engine 1.
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[0].x, 12);
    // SDL counts from the top: in a window 320 high its 20 becomes 299.
    EXPECT_EQ(events[0].y, static_cast<float>(h - 1 - 20));
    EXPECT_EQ(events[1].type, InputEvent::MouseMove);
    EXPECT_EQ(events[1].y, static_cast<float>(h - 1)) << "the top row is height - 1";
    EXPECT_EQ(events[1].dx, 3);
    EXPECT_EQ(events[1].dy, -4) << "moving down the screen is negative";
    EXPECT_EQ(events[2].type, InputEvent::FingerDown);
    EXPECT_EQ(events[2].finger, 7);
    EXPECT_FLOAT_EQ(events[2].x, 0.25f * static_cast<float>(window.width()));
    // SDL gives touches as a fraction from the top, so 0.75 down is 0.25 up.
    EXPECT_FLOAT_EQ(events[2].y, 0.25f * static_cast<float>(h));
    EXPECT_EQ(events[3].type, InputEvent::KeyDown);
    EXPECT_EQ(events[3].key, Key::A);
    EXPECT_TRUE(events[3].repeat);

    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // False is the signal to stop. The list holds only the quit event, so each poll starts with an
    // empty list.
    EXPECT_FALSE(window.pollEvents(events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Quit);
}

TEST(WindowWithoutDisplay, open_fails_with_a_clear_log_line) {
    auto sink = std::make_shared<MemoryLogSink>();
    log::addSink(sink);
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied because changing the environment may invalidate what getenv returned.
    const std::string saved = old ? old : "";
    // Names a video driver SDL does not have, which makes opening fail even where a display
    // exists.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    Window window;
    EXPECT_FALSE(window.open("x", 64, 64, true));
    EXPECT_FALSE(window.isOpen());
    // Restored before the first ASSERT, which could leave the test early and pass the broken
    // setting on to later tests.
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    log::removeSink(sink);
    ASSERT_FALSE(sink->lines.empty());
    // rfind with position 0 matches only at the start, so this checks the beginning of the line.
    EXPECT_EQ(sink->lines[0].text.rfind("Window: no display", 0), 0u) << sink->lines[0].text;

    // Without a context the renderer refuses to start and ignores drawing.
    Renderer renderer;
    EXPECT_FALSE(renderer.init());
    // A whole frame without a context: each call has to return without touching OpenGL, and
    // reading back must report failure.
    renderer.beginFrame(64, 64, Color::black());
    renderer.drawMesh(Primitive::Box, Mat4::identity(), Color::white());
    renderer.ui().rect({0, 0, 10, 10}, Color::white());
    renderer.endFrame();
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(renderer.readPixels(px, w, h));
}

}  // namespace
