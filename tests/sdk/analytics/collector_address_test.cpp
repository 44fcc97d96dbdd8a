/*
 * Runs parseCollectorAddress over a table of addresses, one test per row, and compares the parsed
 * parts or checks the refusal. A refused address must give an error text that does not repeat the
 * address.
 */
#include <gtest/gtest.h>

#include "sdk/analytics/collector_address.h"
#include "support/case_name.h"

namespace eng {
namespace {

// For a row with ok false the last three fields are not compared, so they are left empty or false.
struct AddressCase {
    const char* text;
    bool ok;
    const char* origin;
    const char* basePath;
    bool https;
    friend void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.text; }
};

class CollectorAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(CollectorAddressTest, parses_or_refuses_without_echoing_the_text) {
    const AddressCase& c = GetParam();
    std::string error;
    auto parsed = parseCollectorAddress(c.text, error);
    // Must be an ASSERT: the lines below dereference the optional, which an unexpected refusal
    // would leave empty.
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text << ": " << error;
    if (!c.ok) {
        EXPECT_FALSE(error.empty());
        // An address may hold a user name and password, as one row does, so quoting it in an error
        // would leak them.
        EXPECT_EQ(error.find(c.text), std::string::npos);
        return;
    }
    EXPECT_EQ(parsed->origin, c.origin);
    EXPECT_EQ(parsed->basePath, c.basePath);
    EXPECT_EQ(parsed->https, c.https);
}

// A trailing slash is dropped, so "/api/" gives "/api" and a lone "/" gives an empty path. Ports 0
// and 99999 fall outside 1 to 65535.
INSTANTIATE_TEST_SUITE_P(
    Table, CollectorAddressTest,
    ::testing::Values(
        AddressCase{"http://127.0.0.1:8080", true, "http://127.0.0.1:8080", "", false},
        AddressCase{"http://127.0.0.1:8080/", true, "http://127.0.0.1:8080", "", false},
        AddressCase{"https://collect.example.org/api/", true, "https://collect.example.org", "/api",
                    true},
        AddressCase{"https://[::1]:9000/x", true, "https://[::1]:9000", "/x", true},
        AddressCase{"ftp://127.0.0.1", false, "", "", false},
        AddressCase{"127.0.0.1:80", false, "", "", false},
        AddressCase{"http://", false, "", "", false},
        AddressCase{"http://127.0.0.1:0", false, "", "", false},
        AddressCase{"http://127.0.0.1:99999", false, "", "", false},
        AddressCase{"http://127.0.0.1:80x", false, "", "", false},
        AddressCase{"http://user:pw@127.0.0.1:80", false, "", "", false},
        AddressCase{"http://127.0.0.1:80/v?key=1", false, "", "", false}),
    testsupport::caseNames([](const AddressCase& c) { return std::string(c.text); }));

}  // namespace
}  // namespace eng
