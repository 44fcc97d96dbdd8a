/*
 * Exercises NavMesh::buildCached against a real directory: a first build bakes the mesh and writes
 * a file, and a later one with equal geometry and settings loads it. fromCache() tells the two
 * apart, and a fixed path query shows that baked and loaded meshes answer alike. The fixture
 * clears the directory around each test, and the damage cases spoil the file between two builds
 * and expect a fresh bake. Trouble with the cache must not cost the caller a mesh, while invalid
 * geometry must.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/nav/navmesh.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// boxX moves only the obstacle, which is enough to make the geometry count as different input.
NavGeometry scene(float boxX = 0) {
    NavGeometry g;
    addBox(g, {0, -0.1f, 0}, {20, 0.2f, 20});
    addBox(g, {boxX, 1, 0}, {2, 2, 2});
    return g;
}

// A fresh directory per test, removed afterwards.
class NavCache : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time apart. The directory
        // is not created here, so buildCached has to make it.
        dir = fs::temp_directory_path() /
              ("nav_cache_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<fs::path> cacheFiles() const {
        std::vector<fs::path> files;
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
        return files;
    }

    // The ends sit at z 0.3 and -0.2, which makes the two ways round the centred box differ in
    // length and leaves no tie to settle by chance. The corners are copied out because the path is
    // local.
    static std::vector<Vec3> corners(NavMesh& mesh) {
        NavPath path;
        EXPECT_EQ(mesh.findPath({-6, 0, 0.3f}, {6, 0, -0.2f}, path), NavPathStatus::Complete);
        return {path.corners().begin(), path.corners().end()};
    }

    fs::path dir;
};

TEST_F(NavCache, second_build_loads_the_cache_and_answers_the_same_path) {
    auto first = NavMesh::buildCached(scene(), {}, dir.string());
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->fromCache());
    ASSERT_EQ(cacheFiles().size(), 1u);

    auto second = NavMesh::buildCached(scene(), {}, dir.string());
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->fromCache());
    EXPECT_EQ(second->polygonCount(), first->polygonCount());
    EXPECT_EQ(corners(*second), corners(*first));
}

TEST_F(NavCache, other_geometry_or_settings_miss_the_cache) {
    ASSERT_TRUE(NavMesh::buildCached(scene(), {}, dir.string()));
    NavBuildSettings wider;
    wider.agentRadius = 0.5f;
    auto other = NavMesh::buildCached(scene(), wider, dir.string());
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->fromCache());
    auto moved = NavMesh::buildCached(scene(3), {}, dir.string());
    ASSERT_TRUE(moved);
    EXPECT_FALSE(moved->fromCache());
    // One file each for the default, wider and moved builds: different input gets a file of its
    // own instead of overwriting another.
    EXPECT_EQ(cacheFiles().size(), 3u);
}

// apply receives the cache file to spoil and a valid file baked from other geometry; only the
// swapping case uses the second.
struct Damage {
    const char* name;
    void (*apply)(const fs::path& file, const fs::path& foreign);
};

class DamagedCache : public NavCache, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedCache, is_ignored_rebaked_and_rewritten) {
    auto clean = NavMesh::buildCached(scene(), {}, dir.string());
    ASSERT_TRUE(clean);
    const std::vector<Vec3> expected = corners(*clean);
    ASSERT_EQ(cacheFiles().size(), 1u);
    // Picked before the foreign directory is made below dir, because cacheFiles() lists
    // subdirectories as well and could then return that one first.
    const fs::path file = cacheFiles()[0];
    // A valid cache file of other geometry, for the case that swaps files.
    auto foreignDir = dir / "foreign";
    ASSERT_TRUE(NavMesh::buildCached(scene(4), {}, foreignDir.string()));
    const fs::path foreign = fs::directory_iterator(foreignDir)->path();

    GetParam().apply(file, foreign);
    auto rebuilt = NavMesh::buildCached(scene(), {}, dir.string());
    ASSERT_TRUE(rebuilt);
    EXPECT_FALSE(rebuilt->fromCache());
    EXPECT_EQ(corners(*rebuilt), expected);

    // Only a third build can show that the second one replaced the damaged file.
    auto reloaded = NavMesh::buildCached(scene(), {}, dir.string());
    ASSERT_TRUE(reloaded);
    EXPECT_TRUE(reloaded->fromCache()) << "the rebake should have rewritten the file";
}

// Opening for both reading and writing keeps the rest of the file. The get moves the position on
// by one, so seekp must go back before the put, and XOR with a nonzero value changes whatever byte
// was there.
void flipByteAt(const fs::path& file, std::streamoff offset) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(offset);
    char c = 0;
    f.get(c);
    f.seekp(offset);
    f.put(static_cast<char>(c ^ 0x5a));
}

INSTANTIATE_TEST_SUITE_P(
    NavMesh, DamagedCache,
    ::testing::Values(
        Damage{"flipped_data_byte",
               [](const fs::path& f, const fs::path&) {
                   flipByteAt(f, static_cast<std::streamoff>(fs::file_size(f) / 2));
               }},
        Damage{"flipped_magic", [](const fs::path& f, const fs::path&) { flipByteAt(f, 0); }},
        Damage{"truncated", [](const fs::path& f,
                               const fs::path&) { fs::resize_file(f, fs::file_size(f) - 17); }},
        Damage{"shorter_than_header",
               [](const fs::path& f, const fs::path&) { fs::resize_file(f, 10); }},
        Damage{"empty", [](const fs::path& f, const fs::path&) { fs::resize_file(f, 0); }},
        Damage{"other_geometry_under_this_name",
               [](const fs::path& f, const fs::path& foreign) {
                   // The copy is intact in itself, so checks for corruption alone would accept it;
                   // the file has to be matched to the requested geometry by its content.
                   fs::copy_file(foreign, f, fs::copy_options::overwrite_existing);
               }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(NavCache, invalid_geometry_is_rejected_before_the_cache_is_touched) {
    NavGeometry g = scene();
    // Leaves 23 areas for the 24 triangles of two boxes.
    g.areas.pop_back();
    std::string error;
    EXPECT_EQ(NavMesh::buildCached(g, {}, dir.string(), &error), nullptr);
    EXPECT_NE(error.find("areas has"), std::string::npos) << error;
    EXPECT_TRUE(cacheFiles().empty());
}

}  // namespace

namespace {

TEST_F(NavCache, unwritable_cache_dir_still_gives_a_mesh) {
    fs::create_directories(dir);
    const fs::path blocker = dir / "not_a_dir";
    // A regular file where a parent directory is needed makes creating the cache directory fail
    // whatever rights the user has. The temporary stream closes at the end of the statement,
    // before the build starts.
    std::ofstream(blocker) << "x";
    auto mesh = NavMesh::buildCached(scene(), {}, (blocker / "cache").string());
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(mesh->fromCache());
    NavPath path;
    EXPECT_EQ(mesh->findPath({-6, 0, 0}, {6, 0, 0}, path), NavPathStatus::Complete);
}

}  // namespace
