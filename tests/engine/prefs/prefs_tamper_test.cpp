// A store file edited by hand or by another program: values no write of ours makes.
#include <string>

#include "engine/prefs/prefs.h"
#include "prefs_test_support.h"

namespace {

using prefs_test::LogCapture;
using prefs_test::rawSql;
using prefs_test::ScratchDir;

struct TamperedRow {
    const char* name;
    const char* sql;       ///< puts key "bad" into the prefs table
    const char* expected;  ///< part of the one error line
};

class TamperedStore : public ::testing::TestWithParam<TamperedRow> {};

// A proper store is written and closed, one bad row is slipped in with plain SQL, and the store is
// opened again. The bad row must cost only its own key: the store stays persistent and the
// neighbouring values still read correctly.
TEST_P(TamperedStore, a_value_that_does_not_fit_is_reported_once_and_reads_as_absent) {
    ScratchDir dir;
    const auto file = dir / "prefs.sqlite";
    {
        auto store = eng::PrefStore::open(file.string());
        ASSERT_TRUE(store->persistent());
        store->setInt("good", 5);
        store->setFloat("half", 0.5f);
    }
    ASSERT_EQ(rawSql(file, std::string("PRAGMA ignore_check_constraints = ON;") + GetParam().sql),
              "");
    // Capturing starts after the tampering, so the count below covers only the reopening and the
    // reads.
    LogCapture log;
    auto store = eng::PrefStore::open(file.string());
    ASSERT_TRUE(store->persistent());
    EXPECT_FALSE(store->hasKey("bad"));
    EXPECT_EQ(store->getInt("bad"), 0);
    EXPECT_EQ(store->getFloat("bad"), 0.0f);
    EXPECT_EQ(store->getInt("good"), 5);
    EXPECT_EQ(store->getFloat("half"), 0.5f);
    // Three calls have asked for the bad key by now, yet one line is expected: the report is per
    // bad value, not per read.
    ASSERT_EQ(log.errors(), 1u) << log.errorText();
    EXPECT_NE(log.errorText().find(file.string() + ": key \"bad\" holds"), std::string::npos)
        << log.errorText();
    EXPECT_NE(log.errorText().find(GetParam().expected), std::string::npos) << log.errorText();
    store->setInt("bad", 3);
    EXPECT_EQ(store->getInt("bad"), 3) << "a new write replaces it";
}

// Kind 0 goes with whole numbers and kind 1 with floats; 7 matches neither. 1099511627776 is 2^40,
// which SQLite stores in 64 bits but which exceeds the 32-bit limit of 2147483647. Likewise 1e300
// fits a double but not a float, whose largest value is about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Rows, TamperedStore,
    ::testing::Values(
        TamperedRow{"an_int_past_32_bits", "INSERT INTO prefs VALUES('bad', 0, 1099511627776)",
                    "a whole number too large for one (1099511627776)"},
        TamperedRow{"a_float_past_float_range", "INSERT INTO prefs VALUES('bad', 1, 1e300)",
                    "a float too large for one"},
        TamperedRow{"an_unknown_kind", "INSERT INTO prefs VALUES('bad', 7, 1)",
                    "a value of unknown kind"},
        TamperedRow{"a_text_for_an_int", "INSERT INTO prefs VALUES('bad', 0, 'twelve')",
                    "a whole number that is not one"},
        TamperedRow{"a_text_for_a_float", "INSERT INTO prefs VALUES('bad', 1, x'00ff')",
                    "a float that is not a number"},
        TamperedRow{"a_real_for_an_int", "INSERT INTO prefs VALUES('bad', 0, 2.5)",
                    "a whole number that is not one"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
