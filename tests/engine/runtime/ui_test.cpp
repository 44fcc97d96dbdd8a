// UI models: anchored layout, sliders, image fill, pointer dispatch and the on-screen joystick.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "support/case_name.h"

using namespace eng;

namespace {

UiRect& placed(GameObject& o, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    auto& r = o.addComponent<UiRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

GameObject& makeCanvas(Runtime& rt, const std::string& name, int sortOrder = 0) {
    GameObject& c = rt.createObject(name);
    c.addComponent<Canvas>().sortOrder = sortOrder;
    c.addComponent<UiRect>();
    return c;
}

// ---- Layout ---------------------------------------------------------------------------------

struct LayoutCase {
    int width, height;
    Rect corner, margin, inner;
};
class UiLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiLayoutTest, rects_follow_anchors_pivot_and_the_canvas_scale) {
    const LayoutCase c = GetParam();
    Runtime rt;
    rt.setScreenSize(c.width, c.height);
    GameObject& canvas = makeCanvas(rt, "Canvas");
    // Bottom-right corner, 20 reference pixels in from both edges.
    GameObject& corner = rt.createObject("corner", &canvas);
    placed(corner, {1, 0}, {1, 0}, {-20, 20}, {200, 100});
    // Stretched over the canvas with a 20 pixel margin.
    GameObject& margin = rt.createObject("margin", &canvas);
    auto& m = margin.addComponent<UiRect>();
    m.anchorMin = {0, 0}, m.anchorMax = {1, 1}, m.sizeDelta = {-40, -40};
    // Top-left pivot, 10 pixels right of the corner's centre.
    GameObject& inner = rt.createObject("inner", &corner);
    placed(inner, {0.5f, 0.5f}, {0, 1}, {10, 0}, {50, 50});

    EXPECT_EQ(canvas.getComponent<UiRect>()->screenRect(),
              (Rect{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}));
    EXPECT_EQ(corner.getComponent<UiRect>()->screenRect(), c.corner);
    EXPECT_EQ(margin.getComponent<UiRect>()->screenRect(), c.margin);
    EXPECT_EQ(inner.getComponent<UiRect>()->screenRect(), c.inner);
}

// The canvas scales reference pixels by screen height / 720.
INSTANTIATE_TEST_SUITE_P(
    Screens, UiLayoutTest,
    ::testing::Values(
        LayoutCase{1280, 720, {1060, 20, 200, 100}, {20, 20, 1240, 680}, {1170, 20, 50, 50}},
        LayoutCase{2560, 1440, {2120, 40, 400, 200}, {40, 40, 2480, 1360}, {2340, 40, 100, 100}},
        LayoutCase{1600, 720, {1380, 20, 200, 100}, {20, 20, 1560, 680}, {1490, 20, 50, 50}}),
    testsupport::caseNames([](const LayoutCase& c) {
        return testsupport::num(c.width) + "x" + testsupport::num(c.height);
    }));

// ---- Slider and image -----------------------------------------------------------------------

TEST(UiSlider, whole_number_values_clamp_round_and_notify_only_on_change) {
    Runtime rt;
    auto& s = rt.createObject("volume").addComponent<Slider>();
    s.minValue = 0, s.maxValue = 10, s.wholeNumbers = true;
    std::vector<float> heard;
    auto heard_ = s.onValueChanged.addListener([&](float v) { heard.push_back(v); });
    struct Step {
        bool notify;
        float in, value;
        std::vector<float> heard;
    };
    const Step steps[] = {
        {true, 3.4f, 3, {3}},
        {true, 3.2f, 3, {3}},  // rounds to the value it has: no event
        {true, 12, 10, {3, 10}},
        {true, -5, 0, {3, 10, 0}},
        {false, 7.6f, 8, {3, 10, 0}},
        {true, 8, 8, {3, 10, 0}},  // already 8 from the quiet set
        {true, 9.5f, 10, {3, 10, 0, 10}},
    };
    for (const Step& st : steps) {
        if (st.notify)
            s.setValue(st.in);
        else
            s.setValueWithoutNotify(st.in);
        EXPECT_EQ(s.value(), st.value) << "after " << st.in;
        EXPECT_EQ(heard, st.heard) << "after " << st.in;
    }
}

TEST(UiSlider, fractional_values_and_the_normalized_value) {
    Runtime rt;
    auto& s = rt.createObject("balance").addComponent<Slider>();
    s.minValue = -1, s.maxValue = 1;
    s.setValue(0.25f);
    EXPECT_FLOAT_EQ(s.value(), 0.25f);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.625f);
    s.setValueWithoutNotify(-3);
    EXPECT_FLOAT_EQ(s.value(), -1);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0);
}

TEST(UiImage, fill_amount_is_clamped_to_0_to_1_also_through_its_operation) {
    Runtime rt;
    auto& img = rt.createObject("bar").addComponent<Image>();
    const std::pair<float, float> cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}};
    for (auto [in, want] : cases) {
        img.setFillAmount(in);
        EXPECT_FLOAT_EQ(img.fillAmount(), want);
    }
    const Operation* op = img.typeInfo().findOperation("set_fillAmount");
    ASSERT_NE(op, nullptr);
    callOperation(&img, op, Value(2.0f), "test");
    EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
}

// ---- Pointer dispatch -----------------------------------------------------------------------

// Records a button's events as "name.down", "name.up", "name.click".
struct Probe {
    std::vector<std::string> events;
    std::vector<Connection> listeners;
    void watch(Button& b) {
        std::string n = b.name();
        listeners.push_back(
            b.onPointerDown.addListener([this, n] { events.push_back(n + ".down"); }));
        listeners.push_back(b.onPointerUp.addListener([this, n] { events.push_back(n + ".up"); }));
        listeners.push_back(b.onClick.addListener([this, n] { events.push_back(n + ".click"); }));
    }
};

class UiPointerTest : public ::testing::Test {
  protected:
    UiPointerTest() : canvas(makeCanvas(rt, "Canvas")) {}
    // A 200 x 100 button centred at `pos` reference pixels from the screen centre.
    Button& button(const std::string& name, GameObject& parent, Vec2 pos = {}) {
        GameObject& o = rt.createObject(name, &parent);
        placed(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {200, 100});
        o.addComponent<Image>();
        auto& b = o.addComponent<Button>();
        probe.watch(b);
        return b;
    }
    void tap(Vec2 down, Vec2 up) {
        rt.queuePointer({PointerEvent::Down, down, 0});
        rt.queuePointer({PointerEvent::Up, up, 0});
        rt.frame(1.0 / 60);
    }
    void tap(Vec2 at) { tap(at, at); }
    std::vector<std::string> take() { return std::exchange(probe.events, {}); }

    static constexpr Vec2 kCentre{640, 360};
    Runtime rt;
    GameObject& canvas;
    Probe probe;
};

using Events = std::vector<std::string>;

TEST_F(UiPointerTest, a_tap_queued_by_a_click_listener_is_delivered_in_the_same_frame) {
    Button& first = button("first", canvas, {-300, 0});
    button("second", canvas, {300, 0});
    Connection relay = first.onClick.addListener([this] {
        rt.queuePointer({PointerEvent::Down, kCentre + Vec2{300, 0}, 0});
        rt.queuePointer({PointerEvent::Up, kCentre + Vec2{300, 0}, 0});
    });
    tap(kCentre + Vec2{-300, 0});
    EXPECT_EQ(take(), (Events{"first.down", "first.up", "first.click", "second.down", "second.up",
                              "second.click"}));
}

TEST_F(UiPointerTest, a_tap_sends_down_up_and_click_and_presses_while_held) {
    Button& b = button("play", canvas);
    rt.queuePointer({PointerEvent::Down, kCentre, 0});
    rt.frame(1.0 / 60);
    EXPECT_TRUE(b.pressed());
    EXPECT_EQ(take(), Events{"play.down"});
    rt.queuePointer({PointerEvent::Up, kCentre, 0});
    rt.frame(1.0 / 60);
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(take(), (Events{"play.up", "play.click"}));
    tap({10, 10});  // nothing there
    EXPECT_TRUE(take().empty());
}

TEST_F(UiPointerTest, the_topmost_raycast_target_wins_by_sibling_order_and_canvas_sort_order) {
    button("under", canvas);
    button("over", canvas);
    tap(kCentre);
    EXPECT_EQ(take(), (Events{"over.down", "over.up", "over.click"}));
    // A canvas sorted higher draws, and so catches, on top even when created earlier.
    GameObject& top = makeCanvas(rt, "Top", 5);
    button("popup", top);
    canvas.getComponent<Canvas>()->sortOrder = 1;
    tap(kCentre);
    EXPECT_EQ(take(), (Events{"popup.down", "popup.up", "popup.click"}));
}

TEST_F(UiPointerTest, a_modal_panel_blocks_what_is_under_it_unless_it_ignores_raycasts) {
    button("behind", canvas);
    GameObject& modal = rt.createObject("modal", &canvas);
    modal.addComponent<UiRect>().stretch();
    auto& shade = modal.addComponent<Image>();
    button("ok", modal, {0, -200});
    tap(kCentre);
    EXPECT_TRUE(take().empty());
    tap(kCentre + Vec2{0, -200});
    EXPECT_EQ(take(), (Events{"ok.down", "ok.up", "ok.click"}));
    shade.raycastTarget = false;
    tap(kCentre);
    EXPECT_EQ(take(), (Events{"behind.down", "behind.up", "behind.click"}));
    modal.setActive(false);
    tap(kCentre + Vec2{0, -200});
    EXPECT_TRUE(take().empty());
}

TEST_F(UiPointerTest, a_button_that_is_not_interactable_swallows_the_tap) {
    button("under", canvas);
    Button& over = button("over", canvas);
    over.interactable = false;
    tap(kCentre);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(over.pressed());
}

TEST_F(UiPointerTest, a_click_needs_the_pointer_to_come_up_over_the_same_usable_button) {
    Button& a = button("a", canvas, {-300, 0});
    button("b", canvas, {300, 0});
    tap(kCentre + Vec2{-300, 0}, kCentre + Vec2{300, 0});
    EXPECT_EQ(take(), (Events{"a.down", "a.up"}));
    tap(kCentre + Vec2{-300, 0}, {5, 5});
    EXPECT_EQ(take(), (Events{"a.down", "a.up"}));
    // Made unusable while held: it comes up without a click.
    rt.queuePointer({PointerEvent::Down, kCentre + Vec2{-300, 0}, 0});
    rt.frame(1.0 / 60);
    a.interactable = false;
    rt.queuePointer({PointerEvent::Up, kCentre + Vec2{-300, 0}, 0});
    rt.frame(1.0 / 60);
    EXPECT_EQ(take(), (Events{"a.down", "a.up"}));
}

TEST_F(UiPointerTest, two_pointers_are_tracked_apart) {
    button("a", canvas, {-300, 0});
    button("b", canvas, {300, 0});
    rt.queuePointer({PointerEvent::Down, kCentre + Vec2{-300, 0}, 1});
    rt.queuePointer({PointerEvent::Down, kCentre + Vec2{300, 0}, 2});
    rt.queuePointer({PointerEvent::Up, kCentre + Vec2{300, 0}, 2});
    rt.queuePointer({PointerEvent::Up, kCentre + Vec2{-300, 0}, 1});
    rt.frame(1.0 / 60);
    EXPECT_EQ(take(), (Events{"a.down", "b.down", "b.up", "b.click", "a.up", "a.click"}));
}

TEST_F(UiPointerTest, scripted_clicks_refuse_inactive_or_unusable_buttons) {
    Button& b = button("b", canvas);
    EXPECT_TRUE(ui::click(b));
    EXPECT_EQ(take(), (Events{"b.down", "b.up", "b.click"}));
    b.gameObject().setActive(false);
    EXPECT_FALSE(ui::click(b));
    b.gameObject().setActive(true);
    b.setEnabled(false);
    EXPECT_FALSE(ui::click(b));
    b.setEnabled(true);
    b.interactable = false;
    EXPECT_FALSE(ui::click(b));
    EXPECT_TRUE(take().empty());
}

// ---- Joystick -------------------------------------------------------------------------------

struct StickCase {
    int width, height;
    Vec2 from;  ///< offset from the stick's centre in screen pixels
    float horizontal, vertical;
};
class UiJoystickTest : public ::testing::TestWithParam<StickCase> {};

TEST_P(UiJoystickTest, dragging_the_stick_drives_the_axes_and_release_zeroes_them) {
    const StickCase c = GetParam();
    Runtime rt;
    rt.setScreenSize(c.width, c.height);
    GameObject& canvas = makeCanvas(rt, "Canvas");
    GameObject& stick = rt.createObject("stick", &canvas);
    placed(stick, {0, 0}, {0, 0}, {50, 50}, {200, 200});
    stick.addComponent<Image>();
    auto& j = stick.addComponent<Joystick>();
    j.radius = 80;
    Rect r = stick.getComponent<UiRect>()->screenRect();
    Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};

    rt.queuePointer({PointerEvent::Down, centre, 3});
    rt.queuePointer({PointerEvent::Move, centre + c.from, 3});
    rt.frame(1.0 / 60);
    EXPECT_NEAR(rt.input().getAxis("Horizontal"), c.horizontal, 1e-4);
    EXPECT_NEAR(rt.input().getAxis("Vertical"), c.vertical, 1e-4);
    rt.queuePointer({PointerEvent::Up, centre + c.from, 3});
    rt.frame(1.0 / 60);
    EXPECT_EQ(rt.input().getAxis("Horizontal"), 0);
    EXPECT_EQ(rt.input().getAxis("Vertical"), 0);
    EXPECT_EQ(j.direction(), Vec2{});
}

// Travel is 80 reference pixels: twice as many screen pixels on a 1440 px high screen.
INSTANTIATE_TEST_SUITE_P(Drags, UiJoystickTest,
                         ::testing::Values(StickCase{1280, 720, {40, 0}, 0.5f, 0},
                                           StickCase{1280, 720, {0, 500}, 0, 1},
                                           StickCase{1280, 720, {-48, -64}, -0.6f, -0.8f},
                                           StickCase{2560, 1440, {80, 0}, 0.5f, 0},
                                           StickCase{2560, 1440, {-400, 300}, -0.8f, 0.6f}),
                         testsupport::caseNames([](const StickCase& c) {
                             return testsupport::num(c.width) + "x" + testsupport::num(c.height) +
                                    "_by_" + testsupport::num(c.from.x) + "_" +
                                    testsupport::num(c.from.y);
                         }));

TEST(UiJoystick, disabling_a_held_stick_releases_it) {
    Runtime rt;
    GameObject& canvas = makeCanvas(rt, "Canvas");
    GameObject& stick = rt.createObject("stick", &canvas);
    placed(stick, {0, 0}, {0, 0}, {0, 0}, {200, 200});
    stick.addComponent<Image>();
    stick.addComponent<Joystick>();
    rt.queuePointer({PointerEvent::Down, {180, 100}, 0});
    rt.frame(1.0 / 60);
    EXPECT_NEAR(rt.input().getAxis("Horizontal"), 1, 1e-4);
    stick.setActive(false);
    EXPECT_EQ(rt.input().getAxis("Horizontal"), 0);
    rt.queuePointer({PointerEvent::Up, {180, 100}, 0});
    rt.frame(1.0 / 60);
    EXPECT_EQ(rt.input().getAxis("Horizontal"), 0);
}

// ---- Pointer capture and the view -----------------------------------------------------------

// A drag of the mouse starts on one of these and moves 120 px to the right over three frames:
// only a drag from the open screen turns the view ("Mouse X"), every frame of it.
struct DragCase {
    const char* name;
    Vec2 start;
    bool turnsTheView;
};

class UiDragTest : public ::testing::TestWithParam<DragCase> {
  protected:
    UiDragTest() : canvas(makeCanvas(rt, "Canvas")) {
        GameObject& s = rt.createObject("Slider", &canvas);
        placed(s, {0, 0}, {0, 0}, {100, 100}, {300, 30});
        s.addComponent<Image>();
        slider = &s.addComponent<Slider>();
        GameObject& p = rt.createObject("Panel", &canvas);
        placed(p, {1, 1}, {1, 1}, {0, 0}, {200, 200});
        p.addComponent<Image>();  // a plain raycast target with no control on it
        GameObject& b = rt.createObject("Button", &canvas);
        placed(b, {1, 0}, {1, 0}, {0, 0}, {200, 100});
        b.addComponent<Image>();
        b.addComponent<Button>();
    }
    Runtime rt;
    GameObject& canvas;
    Slider* slider = nullptr;
};

TEST_P(UiDragTest, only_a_drag_from_the_open_screen_turns_the_view) {
    const DragCase& c = GetParam();
    Vec2 at = c.start;
    rt.queuePointer({PointerEvent::Down, at, PointerEvent::kMouse});
    for (int f = 0; f < 3; ++f) {
        at.x += 40;
        rt.queuePointer({PointerEvent::Move, at, PointerEvent::kMouse});
        rt.input().addMouseDelta({4, 0});
        if (f == 2) rt.queuePointer({PointerEvent::Up, at, PointerEvent::kMouse});
        rt.frame(1.0 / 60);
        EXPECT_FLOAT_EQ(rt.input().getAxis("Mouse X"), c.turnsTheView ? 4 : 0) << "frame " << f;
    }
    // Once it is over, the next drag from the open screen turns the view again.
    rt.queuePointer({PointerEvent::Down, {640, 360}, PointerEvent::kMouse});
    rt.input().addMouseDelta({4, 0});
    rt.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(rt.input().getAxis("Mouse X"), 4);
}

INSTANTIATE_TEST_SUITE_P(Starts, UiDragTest,
                         ::testing::Values(DragCase{"on_a_slider", {110, 115}, false},
                                           DragCase{"on_a_button", {1180, 50}, false},
                                           DragCase{"on_a_plain_panel", {1180, 620}, false},
                                           DragCase{"on_the_open_screen", {640, 360}, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(UiDrag, a_drag_from_a_slider_moves_the_slider_and_not_the_view) {
    Runtime rt;
    GameObject& canvas = makeCanvas(rt, "Canvas");
    GameObject& o = rt.createObject("Effects", &canvas);
    placed(o, {0, 0}, {0, 0}, {100, 100}, {300, 30});
    o.addComponent<Image>();
    auto& s = o.addComponent<Slider>();
    rt.queuePointer({PointerEvent::Down, {100, 115}, PointerEvent::kMouse});
    rt.queuePointer({PointerEvent::Move, {220, 115}, PointerEvent::kMouse});
    rt.input().addMouseDelta({12, 0});
    rt.frame(1.0 / 60);
    EXPECT_NEAR(s.value(), 0.4f, 1e-4f);
    EXPECT_EQ(rt.input().getAxis("Mouse X"), 0);
}

}  // namespace
