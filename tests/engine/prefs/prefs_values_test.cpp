// What a store holds and hands back, in memory and on file alike.
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/prefs/prefs.h"
#include "prefs_test_support.h"

namespace {

using prefs_test::ScratchDir;

// Where a case keeps its values; each PrefValues test runs once with either.
enum class Backing { Memory, File };

// Runs every case on both kinds of store. A test writes through make(), passes the store through
// reopen() and checks what it reads afterwards, so the file runs cover saving and loading as well.
class PrefValues : public testing::TestWithParam<Backing> {
  protected:
    // The file name is the same on each call, so a second store made in one test finds what the
    // first one left.
    std::unique_ptr<eng::PrefStore> make() {
        if (GetParam() == Backing::Memory) return eng::PrefStore::inMemory();
        auto store = eng::PrefStore::open((dir_ / "prefs.sqlite").string());
        // Without this the file runs could pass or fail on a store that is not on file at all.
        EXPECT_TRUE(store->persistent());
        return store;
    }
    // The same store after a restart; a memory store has nothing to come back to, so it is kept.
    std::unique_ptr<eng::PrefStore> reopen(std::unique_ptr<eng::PrefStore> store) {
        if (GetParam() == Backing::Memory) return store;
        // The old store has to be gone before the file is opened again; otherwise two stores would
        // hold it at once and the test would not show a restart.
        store.reset();
        return make();
    }
    // Belongs to the fixture, so it outlives the stores that the test bodies hold in local
    // variables.
    ScratchDir dir_;
};

TEST_P(PrefValues, absent_keys_read_zero_of_either_type) {
    auto store = make();
    EXPECT_EQ(store->getInt("Mission"), 0);
    EXPECT_EQ(store->getFloat("Music"), 0.0f);
    EXPECT_FALSE(store->hasKey("Mission"));
    EXPECT_TRUE(store->entries().empty());
}

TEST_P(PrefValues, a_key_holds_the_type_last_written_and_reads_zero_as_the_other) {
    auto store = make();
    // The two keys change type in opposite directions: "Music" from int to float, "Vibration" from
    // float to int.
    store->setInt("Music", 7);
    store->setFloat("Music", 0.5f);
    store->setFloat("Vibration", 0.25f);
    store->setInt("Vibration", 1);
    store = reopen(std::move(store));

    EXPECT_EQ(store->getFloat("Music"), 0.5f);
    EXPECT_EQ(store->getInt("Music"), 0);
    EXPECT_EQ(store->getInt("Vibration"), 1);
    EXPECT_EQ(store->getFloat("Vibration"), 0.0f);
    EXPECT_TRUE(store->hasKey("Music"));
    auto list = store->entries();
    // Four writes leave two entries, as the second write to a key replaces the first. "Music"
    // sorts before "Vibration", so it is list[0].
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].isFloat);
    EXPECT_EQ(list[0].i, 0);
    EXPECT_FALSE(list[1].isFloat);
    EXPECT_EQ(list[1].f, 0.0f);
}

TEST_P(PrefValues, extreme_values_and_odd_keys_come_back_exactly) {
    // -0.0f loses its sign and denorm_min becomes zero if a conversion on the way is careless.
    const float floats[] = {0.1f,
                            -0.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::quiet_NaN()};
    const int ints[] = {INT_MIN, INT_MAX, -1, 0};
    // The explicit length 10 keeps the NUL and what follows it; built from the literal alone the
    // string would end at "nul".
    const std::string keys[] = {"",     "with space",          "quote\"and'",
                                "ключ", std::string(300, 'k'), std::string("nul\0inside", 10)};

    auto store = make();
    for (std::size_t n = 0; n < std::size(floats); ++n)
        store->setFloat("f" + std::to_string(n), floats[n]);
    for (std::size_t n = 0; n < std::size(ints); ++n)
        store->setInt("i" + std::to_string(n), ints[n]);
    // Values start at 1 because a missing key reads 0, which would make a lost first key look
    // right.
    for (std::size_t n = 0; n < std::size(keys); ++n)
        store->setInt(keys[n], static_cast<int>(n) + 1);
    store = reopen(std::move(store));

    // Floats are compared by their bits, since -0.0f == 0.0f holds. NaN differs even from itself,
    // so there only its being NaN counts.
    for (std::size_t n = 0; n < std::size(floats); ++n) {
        float got = store->getFloat("f" + std::to_string(n));
        if (std::isnan(floats[n]))
            EXPECT_TRUE(std::isnan(got)) << n;
        else
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(floats[n]))
                << "float " << n << " read back as " << got;
    }
    for (std::size_t n = 0; n < std::size(ints); ++n)
        EXPECT_EQ(store->getInt("i" + std::to_string(n)), ints[n]);
    for (std::size_t n = 0; n < std::size(keys); ++n)
        EXPECT_EQ(store->getInt(keys[n]), static_cast<int>(n) + 1) << "key " << n;
}

TEST_P(PrefValues, entries_are_sorted_by_key_with_their_values) {
    auto store = make();
    store->setInt("b", 2);
    store->setFloat("a", 1.5f);
    store->setInt("c", 3);
    // Replaces the 2 in place: the list must still have three entries, with 20 under "b".
    store->setInt("b", 20);
    store = reopen(std::move(store));

    auto list = store->entries();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].key, "a");
    EXPECT_EQ(list[0].f, 1.5f);
    EXPECT_EQ(list[1].key, "b");
    EXPECT_EQ(list[1].i, 20);
    EXPECT_EQ(list[2].key, "c");
}

INSTANTIATE_TEST_SUITE_P(Backings, PrefValues, testing::Values(Backing::Memory, Backing::File),
                         [](const auto& param) {
                             return param.param == Backing::Memory ? "memory" : "file";
                         });

TEST(PrefFile, writing_the_same_value_again_leaves_the_files_alone) {
    ScratchDir dir;
    const auto file = dir / "prefs.sqlite";
    auto store = eng::PrefStore::open(file.string());
    store->setInt("Mission", 3);
    store->setFloat("Music", 0.5f);
    // Both files are measured because SQLite in write-ahead mode puts a change in the "-wal" file
    // first and moves it to the main file later.
    auto sizes = [&] {
        return std::pair(std::filesystem::file_size(file),
                         std::filesystem::file_size(file.string() + "-wal"));
    };
    const auto before = sizes();
    for (int n = 0; n < 50; ++n) {
        store->setInt("Mission", 3);
        store->setFloat("Music", 0.5f);
    }
    EXPECT_EQ(sizes(), before);
    // Shows that the measurement notices a real write; without it the equality above would prove
    // little.
    store->setInt("Mission", 4);
    EXPECT_NE(sizes(), before) << "a changed value must reach the file";
}

TEST(PrefFile, a_store_on_file_reports_its_path_and_an_in_memory_one_does_not) {
    ScratchDir dir;
    const auto file = (dir / "p.sqlite").string();
    auto onFile = eng::PrefStore::open(file);
    EXPECT_TRUE(onFile->persistent());
    EXPECT_EQ(onFile->path(), file);
    auto memory = eng::PrefStore::inMemory();
    EXPECT_FALSE(memory->persistent());
    EXPECT_TRUE(memory->path().empty());
}

// Works on the store shared by the whole process, so it ends by putting an in-memory one back for
// whatever runs next.
TEST(ProcessPrefs, starts_in_memory_and_takes_the_installed_store) {
    ScratchDir dir;
    EXPECT_FALSE(eng::prefs().persistent());
    eng::prefs().setInt("Mission", 2);

    eng::setPrefs(eng::PrefStore::open((dir / "prefs.sqlite").string()));
    EXPECT_TRUE(eng::prefs().persistent());
    // The 2 set before stayed with the old store; installing a new one carries nothing over.
    EXPECT_EQ(eng::prefs().getInt("Mission"), 0);
    eng::prefs().setInt("Mission", 5);

    eng::setPrefs(nullptr);
    EXPECT_FALSE(eng::prefs().persistent());
    // Neither the 2 nor the 5 is there: null brings an empty in-memory store.
    EXPECT_EQ(eng::prefs().getInt("Mission"), 0);
    EXPECT_EQ(eng::PrefStore::open((dir / "prefs.sqlite").string())->getInt("Mission"), 5);
}

}  // namespace
