// The school's HUD buttons do what they say: each tool button puts its tool in the player's
// hand, the health bar beside "+ Health" follows the player's health, and the Map button opens
// a plan of the player's environment with the player and the target on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/media.h"
#include "game/support/school_fixture.h"
#include "missions/location_marker.h"
#include "missions/mini_map.h"
#include "thirdperson/controller.h"

using namespace school_test;

namespace {

// Runs on the loaded school with its real HUD, so paths and positions here are those of the built
// scene.
class Hud : public LoadedSchoolTest {
  protected:
    void SetUp() override {
        LoadedSchoolTest::SetUp();
        rt.setScreenSize(1280, 720);
        // Both preferences are written before load(), so the school already finds them when it
        // starts. The base SetUp must come first, as it prepares the fixture they are written to.
        eng::prefs().setInt("Mission", 1);
        eng::prefs().setInt("startingpopup", 1);
        load();
    }
    eng::Rect rectOf(const char* path) {
        return at(path).getComponent<eng::UiRect>()->screenRect();
    }
    /// The names of the live shapes drawn in the player's hand.
    std::vector<std::string> inHand() {
        // Held shapes are recognised by the figure they are attached to, not by their place in the
        // object tree, so the search goes through all live mesh renderers.
        const auto* figure = at("Player").getComponent<eng::CharacterRenderer>();
        std::vector<std::string> names;
        for (const eng::MeshRenderer* m : eng::MeshRenderer::all().items())
            if (m->heldBy.get() == figure) names.push_back(m->gameObject().name());
        return names;
    }
    MiniMap& map() { return *at("Canvas/HUD/MiniMap").getComponent<MiniMap>(); }
};

// Allows half a pixel on each side, so a point placed exactly on the edge is not lost to rounding.
bool inside(eng::Vec2 p, const eng::Rect& r) {
    return p.x >= r.x - 0.5f && p.x <= r.x + r.w + 0.5f && p.y >= r.y - 0.5f &&
           p.y <= r.y + r.h + 0.5f;
}

eng::Vec2 centre(const eng::Rect& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

TEST_F(Hud, each_tool_button_puts_its_tool_in_the_hand_and_marks_its_button) {
    struct Case {
        const char* button;
        std::vector<std::string> held;
    };
    const Case cases[] = {
        {"Balloon", {"Balloon"}},
        {"Sling", {"Handle", "Fork", "ProngLeft", "ProngRight", "Band"}},
        {"Ink", {"Can", "Nozzle"}},
        {"Bat", {"Bat", "Knob"}},
        {"Hand", {}},
    };
    const char* buttons[] = {"Hand", "Balloon", "Sling", "Ink", "Bat"};
    // The cases run in sequence without a reset, so each also shows that the previous tool is
    // taken away. Hand comes last and must leave nothing of the bat.
    for (const Case& c : cases) {
        click((std::string("Canvas/HUD/Inventory/") + c.button).c_str());
        std::vector<std::string> held = inHand(), want = c.held;
        // Sorted on both sides, because the order in which the renderers are listed is of no
        // interest.
        std::sort(held.begin(), held.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(held, want) << c.button;
        // Checks all five bars after each click, so a mark left on the previous button fails as
        // well as a missing one.
        for (const char* b : buttons)
            EXPECT_EQ(active((std::string("Canvas/HUD/Inventory/") + b + "/Selected").c_str()),
                      std::string(b) == c.button)
                << c.button << " selected, bar of " << b;
    }
}

TEST_F(Hud, the_health_bar_beside_the_health_button_follows_the_players_health) {
    const eng::Rect button = rectOf("Canvas/HUD/HealthButton");
    const eng::Rect bar = rectOf("Canvas/HUD/HealthButton/HealthBar");
    EXPECT_GT(bar.x, button.x + button.w);
    // The bar starts to the right of the button with a gap of less than 30 pixels, and the two
    // share a centre line.
    EXPECT_LT(bar.x, button.x + button.w + 30);
    EXPECT_NEAR(centre(bar).y, centre(button).y, 1);

    auto& body = *at("Player").getComponent<ThirdPersonController>();
    auto& fill = *at("Canvas/HUD/HealthButton/HealthBar/Fill").getComponent<eng::Image>();
    // A reference to the live text, so the later comparisons read what the HUD shows at that
    // moment.
    auto& points = at("Canvas/HUD/HealthButton/HealthBar/Points").getComponent<eng::Text>()->text;
    frames(1);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1);
    EXPECT_EQ(points, "100");
    body.takeDamage(35.5f);
    frames(1);
    // 100 - 35.5 leaves 64.5: the fill shows the exact share, 0.645, while the number is rounded
    // up to 65.
    EXPECT_NEAR(fill.fillAmount(), 0.645f, 1e-4f);
    EXPECT_EQ(points, "65");
    // 64.5 + 100 would be 164.5; health stops at 100, so the bar is exactly full again.
    body.addHealth(100);
    frames(1);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1);
    EXPECT_EQ(points, "100");
}

TEST_F(Hud, the_map_button_opens_and_closes_the_plan_of_the_players_area) {
    ASSERT_FALSE(active("Canvas/HUD/MiniMap/MapView"));
    click("Canvas/HUD/MiniMap");
    EXPECT_TRUE(active("Canvas/HUD/MiniMap/MapView"));
    EXPECT_EQ(map().shownArea(), 0);
    EXPECT_TRUE(active("Canvas/HUD/MiniMap/MapView/Plans/Plan0"));
    EXPECT_FALSE(active("Canvas/HUD/MiniMap/MapView/Plans/Plan1"));
    // The plan is drawn from what stands in the room: its floor and walls and desks.
    EXPECT_GT(at("Canvas/HUD/MiniMap/MapView/Plans/Plan0").children().size(), 20u);

    // The map stays open while the player is moved to another environment, so the plan has to
    // change without a new click.
    director().setPlayerPosition(1, 4);
    frames(1);
    EXPECT_EQ(map().shownArea(), 1);
    EXPECT_FALSE(active("Canvas/HUD/MiniMap/MapView/Plans/Plan0"));
    EXPECT_TRUE(active("Canvas/HUD/MiniMap/MapView/Plans/Plan1"));

    click("Canvas/HUD/MiniMap");
    EXPECT_FALSE(active("Canvas/HUD/MiniMap/MapView"));
}

TEST_F(Hud, the_map_shows_the_player_where_they_stand_and_the_way_they_face) {
    click("Canvas/HUD/MiniMap");
    const eng::Rect plan = rectOf("Canvas/HUD/MiniMap/MapView/Plans/Plan0");
    eng::Transform& body = at("Player").transform();
    // A place to stand, a heading, and the direction in which the facing mark should then lie from
    // the dot on the map.
    struct Stand {
        eng::Vec3 at;
        float yaw;  ///< degrees; 0 faces +Z, which is up on the map, 90 faces +X, right
        eng::Vec2 facing;
    };
    // Every stand is measured from this first position, so the offsets do not add up from one case
    // to the next.
    const eng::Vec3 start = body.position();
    for (const Stand& s : {Stand{start, 0, {0, 1}}, Stand{start + eng::Vec3{4, 0, 0}, 90, {1, 0}},
                           Stand{start + eng::Vec3{4, 0, -3}, 180, {0, -1}}}) {
        body.setPosition(s.at);
        body.setEulerAngles({0, s.yaw, 0});
        rt.frame(0);  // no time passes: the player does not move of their own accord
        const eng::Vec2 dot = centre(rectOf("Canvas/HUD/MiniMap/MapView/PlayerDot"));
        ASSERT_TRUE(inside(dot, plan)) << s.yaw;
        const auto* ground = at("Canvas/HUD/MiniMap/MapView/Plans/Plan0").getComponent<MapPlan>();
        // The position as a share of the plan's width and height. With a share of 0.25 on a plan
        // 200 wide starting at x = 100, the dot belongs at 150.
        const eng::Vec2 f = ground->fractionOf(body.position());
        EXPECT_NEAR(dot.x, plan.x + f.x * plan.w, 1) << s.yaw;
        EXPECT_NEAR(dot.y, plan.y + f.y * plan.h, 1) << s.yaw;
        const eng::Vec2 ahead = centre(rectOf("Canvas/HUD/MiniMap/MapView/Facing")) - dot;
        // The dot product must exceed 0.9 of the length, which allows about 25 degrees off the
        // expected direction. A mark lying right on the dot has length zero and fails too.
        EXPECT_GT(ahead.x * s.facing.x + ahead.y * s.facing.y, 0.9f * ahead.length()) << s.yaw;
    }
}

TEST_F(Hud, the_map_pins_the_target_and_keeps_a_far_one_on_its_edge) {
    click("Canvas/HUD/MiniMap");
    frames(1);
    EXPECT_FALSE(map().targetShown());
    EXPECT_FALSE(active("Canvas/HUD/MiniMap/MapView/TargetPin"));
    const eng::Rect plan = rectOf("Canvas/HUD/MiniMap/MapView/Plans/Plan0");
    const eng::Vec3 p = at("Player").transform().position();
    eng::GameObject& target = rt.createObject("Target", &at("Classroom"));
    LocationMarker& marker = *director().locationMarker;
    // The first target is a few steps away and inside the plan; the second is 500 units along +X,
    // far beyond its right edge.
    for (const eng::Vec3 where : {p + eng::Vec3{-3, 0, 2}, p + eng::Vec3{500, 0, 0}}) {
        target.transform().setPosition(where);
        marker.SetTarget(&target, 0);
        frames(1);
        ASSERT_TRUE(map().targetShown());
        const eng::Rect pin = rectOf("Canvas/HUD/MiniMap/MapView/TargetPin");
        // The pin points with the middle of its lower edge, since y grows upwards here, so that
        // point and not the pin's centre must meet the target.
        const eng::Vec2 tip{pin.x + pin.w / 2, pin.y};
        EXPECT_TRUE(inside(tip, plan)) << where.x;
        const auto* ground = at("Canvas/HUD/MiniMap/MapView/Plans/Plan0").getComponent<MapPlan>();
        const eng::Vec2 f = ground->fractionOf(where);
        // Only the upper end of x needs limiting, because the far target leaves the plan on that
        // side alone; its z is the player's own, so f.y stays within the plan.
        const float fx = std::min(f.x, 1.0f);
        EXPECT_NEAR(tip.x, plan.x + fx * plan.w, 1) << where.x;
        EXPECT_NEAR(tip.y, plan.y + f.y * plan.h, 1) << where.x;
    }
    // Finishing the job must take the pin off the map while the map itself is still open.
    marker.workingDone();
    frames(1);
    EXPECT_FALSE(active("Canvas/HUD/MiniMap/MapView/TargetPin"));
}

}  // namespace
