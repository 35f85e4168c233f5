/*
 * Checks that FMTGetLOString copies a string set through QVUTSetString, cuts it to the limit, ends
 * it with a 0 unit and widens Windows-1252 bytes, and that some ids left unset give English texts.
 * A set string outlives the call, so the tests that set one clear it with null.
 */
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

struct StringCase {
    const char *text;
    uint32_t limit;
    int expectedCount;
};

class LocalizedString : public ::testing::TestWithParam<StringCase> {
protected:
    static constexpr int32_t kId = 70001;  // an id of our own, set for each case
    void TearDown() override { QVUTSetString(kId, nullptr); }
};

TEST_P(LocalizedString, CopiesAndCutsToTheLimit) {
    const StringCase &c = GetParam();
    QVUTSetString(kId, c.text);
    uint16_t out[300];
    std::fill(std::begin(out), std::end(out), 0xBEEF);
    int n = FMTGetLOString(kId, out, c.limit);
    EXPECT_EQ(n, c.expectedCount);
    EXPECT_EQ(qvtest::utf8(out, size_t(n)), std::string(c.text).substr(0, size_t(n)));
    EXPECT_EQ(out[n], 0);             // terminated right after the text
    EXPECT_EQ(out[n + 1], 0xBEEF);    // and nothing written beyond
}

// A text exactly as long as the limit stays whole: 30 characters at limit 30 put the terminator at
// index 30, so the buffer needs limit + 1 units. The 40 characters are cut to 29.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizedString,
    ::testing::Values(StringCase{"Hello", 30, 5},
                      StringCase{"0123456789012345678901234567890123456789", 30, 29},
                      StringCase{"012345678901234567890123456789", 30, 30},
                      StringCase{"", 30, 0},
                      StringCase{"abc", 0, 0}));  // limit 0: only the terminator, at index 0

TEST(LocalizedStringSet, WidensWindows1252) {
    QVUTSetString(70002, "M\xE4rz \x80");
    uint16_t out[32];
    int n = FMTGetLOString(70002, out, 30);
    // Cleared before the ASSERT, which leaves the test at once when it fails.
    QVUTSetString(70002, nullptr);
    ASSERT_EQ(n, 6);
    EXPECT_EQ(out[1], 0x00E4);
    EXPECT_EQ(out[5], 0x20AC);  // the euro sign of the code page
}

TEST(LocalizedStringSet, EnglishDefaults) {
    uint16_t out[32];
    // January is at offset 1 of its block, Sunday at offset 6.
    int n = FMTGetLOString(FMT_STRING_MONTH_NAME + 1, out, 30);
    EXPECT_EQ(qvtest::utf8(out, size_t(n)), "January");
    n = FMTGetLOString(FMT_STRING_WEEKDAY_NAME2 + 6, out, 30);
    EXPECT_EQ(qvtest::utf8(out, size_t(n)), "Sun");
    n = FMTGetLOString(FMT_STRING_TRUE, out, 30);
    EXPECT_EQ(qvtest::utf8(out, size_t(n)), "TRUE");
}

}  // namespace
