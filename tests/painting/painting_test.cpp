// The painting stand-in: a surface's mask and coverage, and a brush painting along its ray.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "painting/painting.h"

using namespace eng;

namespace {

// Builds a wall with a paintable face in a small runtime, then paints it either by direct calls
// with a world point and radius or through a brush that casts a ray. The resulting cells feed a
// coverage fraction, which is read back, sent to listeners or used to fill a bar. Expected counts
// follow from the grid: 200 cells of 0.2 m, with x from -2 to 2 and y from 0 to 2.
class PaintingTest : public ::testing::Test {
  protected:
    PaintingTest() : world(rt) { world.navCacheDir.clear(); }

    /// A 4 x 2 m wall facing -z at z = 5, its face at z = 4.9, painted in 20 x 10 cells.
    PaintableSurface& wall() {
        auto& w = rt.createObject("Wall");
        w.transform().setPosition({0, 1, 5});
        w.addComponent<BoxCollider>().size = {4, 2, 0.2f};
        auto& face = rt.createObject("Face", &w);
        face.transform().setLocalPosition({0, 0, -0.1f});
        return face.addComponent<PaintableSurface>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(1.0 / 60);
    }
    // Declared before the world, which is constructed from it and has to be destroyed first.
    Runtime rt;
    World world;
};

struct DabCase {
    const char* name;
    Vec3 at;  ///< world point
    float radius;
    // Cells newly painted by the dab, which on a fresh wall is also the total.
    int cells;
};
class PaintDabTest : public PaintingTest, public ::testing::WithParamInterface<DabCase> {};

TEST_P(PaintDabTest, a_dab_paints_the_cells_whose_centres_lie_under_its_disc) {
    const DabCase c = GetParam();
    PaintableSurface& s = wall();
    frames(1);
    EXPECT_EQ(s.paintAt(c.at, c.radius), c.cells);
    EXPECT_EQ(s.paintedCells(), c.cells);
    EXPECT_FLOAT_EQ(s.coverage(), static_cast<float>(c.cells) / 200);
}

// A cell counts when its centre is within the radius. Around (0.1, 1.1) the neighbours lie 0.2 m
// away and the diagonal ones about 0.28, so 0.3 takes nine, while the next ring starts at 0.4. At
// the corner (-2, 0) just one of the four centres around the point, (-1.9, 0.1), is on the face.
INSTANTIATE_TEST_SUITE_P(
    Dabs, PaintDabTest,
    ::testing::Values(
        // Cells are 0.2 m; a dab at a corner where four cells meet, 0.15 m wide, takes those four.
        DabCase{"four_cells_round_a_corner", {0, 1, 4.9f}, 0.15f, 4},
        DabCase{"one_cell_at_its_centre", {0.1f, 1.1f, 4.9f}, 0.05f, 1},
        DabCase{"a_wider_disc", {0.1f, 1.1f, 4.9f}, 0.3f, 9},
        DabCase{"clipped_at_the_edge", {-2, 0, 4.9f}, 0.15f, 1},
        DabCase{"off_the_face", {5, 1, 4.9f}, 0.3f, 0},
        DabCase{"too_far_from_the_plane", {0, 1, 3.5f}, 0.3f, 0},
        DabCase{"no_radius", {0, 1, 4.9f}, 0, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The second dab finds its four cells already painted, so it sends no report. The single report is
// 4 / 200 = 0.02, and clearing sends a further one of 0.
TEST_F(PaintingTest, painting_the_same_place_twice_counts_once_and_reports_only_changes) {
    PaintableSurface& s = wall();
    std::vector<float> reports;
    Connection keep = s.onCoverageChanged.addListener([&](float f) { reports.push_back(f); });
    frames(1);
    s.paintAt({0, 1, 4.9f}, 0.15f);
    s.paintAt({0, 1, 4.9f}, 0.15f);
    EXPECT_EQ(s.paintedCells(), 4);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0], 0.02f);
    s.clear();
    EXPECT_EQ(s.paintedCells(), 0);
    EXPECT_FALSE(s.isPainted(9, 4));
    EXPECT_EQ(reports.back(), 0);
}

TEST_F(PaintingTest, painting_everything_covers_the_whole_surface_and_shows_every_tile) {
    PaintableSurface& s = wall();
    frames(1);
    // Steps from centre to centre, with a radius too small to reach a neighbour, so 20 columns by
    // 10 rows take one dab per cell. The bound of 2, past the last centre at 1.9, leaves room for
    // rounding in the running sum.
    for (float x = -1.9f; x < 2; x += 0.2f)
        for (float y = 0.1f; y < 2; y += 0.2f) s.paintAt({x, y, 4.9f}, 0.05f);
    EXPECT_FLOAT_EQ(s.coverage(), 1);
    std::size_t shown = 0;
    // The face's children are its tiles, one for each cell, and a tile is active once its cell is
    // painted.
    for (GameObject* t : s.gameObject().children()) shown += t->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 200u);
}

TEST_F(PaintingTest, coverage_drives_a_bar_wired_in_scene_data) {
    PaintableSurface& s = wall();
    auto& bar = rt.createObject("Bar");
    auto& img = bar.addComponent<Image>();
    img.setFillAmount(0);
    // The listener is bound by its name, and the bar starts empty so that the final fill must have
    // come through it.
    ASSERT_TRUE(s.onCoverageChanged.addPersistentDynamic(img, "set_fillAmount"));
    frames(1);
    // Stops at x = 0, which paints 10 of the 20 columns, or 100 of 200 cells.
    for (float x = -1.9f; x < 0; x += 0.2f)
        for (float y = 0.1f; y < 2; y += 0.2f) s.paintAt({x, y, 4.9f}, 0.05f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.5f);
}

TEST_F(PaintingTest, a_brush_paints_where_its_ray_meets_the_wall_through_its_own_body) {
    PaintableSurface& s = wall();
    auto& painter = rt.createObject("Painter");
    painter.transform().setPosition({0, 0, 0});
    painter.addComponent<CapsuleCollider>().center = {0, 1, 0};
    auto& hand = rt.createObject("Can", &painter);
    hand.transform().setLocalPosition({0, 1.1f, 0});
    auto& brush = hand.addComponent<PaintBrush>();
    // The can sits within the painter's own body, so without this the ray could stop at the
    // capsule before reaching the wall.
    brush.ignore = &painter;
    brush.radius = 0.15f;
    auto& line = hand.addComponent<LineRenderer>();
    brush.spray = &line;
    frames(1);
    EXPECT_EQ(s.paintedCells(), 0);  // not painting yet
    brush.StartPainting();
    frames(1);
    EXPECT_EQ(brush.lastSurface(), &s);
    // The ray hits at (0, 1.1), on the border of columns 9 and 10 and level with the centres of
    // row 5. Those two centres are 0.1 m away; the rows above and below are about 0.22 m away,
    // outside the 0.15 radius.
    EXPECT_TRUE(s.isPainted(9, 5));
    EXPECT_TRUE(s.isPainted(10, 5));
    EXPECT_EQ(line.positionCount(), 2u);
    brush.StopPainting();
    // Stopping empties the spray line at once, without waiting for a frame.
    EXPECT_EQ(line.positionCount(), 0u);
    const int before = s.paintedCells();
    // Moved a metre sideways to face bare cells; left in place, a brush that kept painting would
    // not change the count.
    hand.transform().setLocalPosition({1, 1.1f, 0});
    frames(2);
    EXPECT_EQ(s.paintedCells(), before);
}

TEST_F(PaintingTest, a_brush_aimed_away_from_every_surface_paints_nothing) {
    PaintableSurface& s = wall();
    auto& can = rt.createObject("Can");
    can.transform().setPosition({0, 1, 0});
    // Half a turn about y points the can's forward axis towards -z, while the wall stands at z =
    // 5.
    can.transform().setEulerAngles({0, 180, 0});
    auto& brush = can.addComponent<PaintBrush>();
    brush.StartPainting();
    frames(3);
    EXPECT_EQ(brush.lastSurface(), nullptr);
    EXPECT_EQ(s.paintedCells(), 0);
}

}  // namespace
