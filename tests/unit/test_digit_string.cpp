/*
 * Checks the helpers that round, insert into and append to digit strings, in byte and 16-bit unit
 * form. One table drives both rounding forms, so they must agree on digits and carry. Buffers
 * start filled with 'x' or 0x7878, which exposes a missing terminator or a write past the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "test_support.h"

namespace {

struct RoundCase {
    const char *source;
    int32_t n;
    const char *expected;
    // Expected return value: 1 when rounding runs out of the first digit. "9996" cut to 3 leaves
    // "000" and returns 1, so the caller has to supply the leading 1.
    int32_t carry;
};

// Named fields instead of the raw bytes gtest would print, padding included.
void PrintTo(const RoundCase &c, std::ostream *os) {
    *os << '"' << c.source << "\" n=" << c.n;
}

class RoundCopy : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundCopy, BytesAndUnitsAgree) {
    const RoundCase &c = GetParam();
    char bytes[32];
    std::memset(bytes, 'x', sizeof bytes);
    EXPECT_EQ(FMTRoundCopy(bytes, c.source, c.n), c.carry);
    EXPECT_STREQ(bytes, c.expected);

    std::vector<uint16_t> source = qvtest::utf16(c.source);
    // utf16() adds no terminator, and the source has to be a terminated string.
    source.push_back(0);
    uint16_t units[32];
    std::fill(std::begin(units), std::end(units), 0x7878);
    EXPECT_EQ(FMTRoundCopyW(units, source.data(), c.n), c.carry);
    EXPECT_EQ(qvtest::utf8(units, std::strlen(c.expected)), c.expected);
    EXPECT_EQ(units[std::strlen(c.expected)], 0);
}

// Halves go up, not to even: "125" cut to 2 gives "13". With no digit left to drop, "12" and "9"
// stay as they are.
INSTANTIATE_TEST_SUITE_P(Cases, RoundCopy,
                         ::testing::Values(RoundCase{"12345", 3, "123", 0},
                                           RoundCase{"12355", 3, "124", 0},
                                           RoundCase{"1995", 3, "200", 0},
                                           RoundCase{"9996", 3, "000", 1},
                                           RoundCase{"125", 2, "13", 0},
                                           RoundCase{"12", 2, "12", 0},
                                           RoundCase{"9", 1, "9", 0},
                                           RoundCase{"95", 1, "0", 1}));

TEST(InsertCh, IntoByteString) {
    char text[16] = "123";
    FMTInsertCh(text, '.', 1);
    EXPECT_STREQ(text, "1.23");
    // A position equal to the length appends, and the terminator moves along.
    char end[16] = "123";
    FMTInsertCh(end, '.', 3);
    EXPECT_STREQ(end, "123.");
}

TEST(InsertCh, IntoUnitString) {
    uint16_t text[8] = {'0', '0', '0', 0, 0x7878, 0x7878};
    // The unit form is also given the current length, 3; units beyond the moved terminator must
    // stay untouched.
    FMTInsertChW(text, '1', 0, 3);
    EXPECT_EQ(qvtest::utf8(text, 4), "1000");
    EXPECT_EQ(text[4], 0);
    EXPECT_EQ(text[5], 0x7878);
}

TEST(StrcatBtoW, AppendsWidenedBytes) {
    uint16_t text[16];
    std::vector<uint16_t> start = qvtest::utf16("12:05 ");
    std::copy(start.begin(), start.end(), text);
    text[start.size()] = 0;
    // The result counts the appended units, 2, not the total of 8.
    EXPECT_EQ(FMTstrcatBtoW(text, "PM"), 2);
    EXPECT_EQ(qvtest::utf8(text, 8), "12:05 PM");
    EXPECT_EQ(text[8], 0);

    uint16_t empty[4] = {0, 0x7878, 0x7878, 0x7878};
    EXPECT_EQ(FMTstrcatBtoW(empty, "PM"), 2);
    EXPECT_EQ(qvtest::utf8(empty, 3), std::string("PM\0", 3));
    EXPECT_EQ(FMTstrcatBtoW(empty, "\xE4"), 1);
    EXPECT_EQ(empty[2], 0x00E4);  // zero-extended, not sign-extended
}

}  // namespace
