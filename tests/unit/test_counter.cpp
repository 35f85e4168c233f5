#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "test_support.h"

namespace {

constexpr uint16_t kSentinel = 0xBEEF;
constexpr int kRoom = 32;

// Runs a generator into a buffer full of sentinels and checks that it wrote exactly the units it
// counted, at most FMT_COUNTER_OUTPUT_UNITS of them, and no terminator after them.
template <typename Generate>
std::string generated(Generate generate) {
    uint16_t out[kRoom];
    std::fill(std::begin(out), std::end(out), kSentinel);
    int n = generate(out);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, FMT_COUNTER_OUTPUT_UNITS);
    if (n < 0 || n > FMT_COUNTER_OUTPUT_UNITS) return "<bad count>";
    for (int i = n; i < kRoom; ++i) EXPECT_EQ(out[i], kSentinel) << "unit " << i;
    return qvtest::utf8(out, size_t(n));
}

std::string counter(uint32_t styleFlags, int32_t number, uint16_t bullet = '*') {
    FMTCounterFormat format;
    std::fill(std::begin(format.host0), std::end(format.host0), 0xAA);
    std::fill(std::begin(format.host6), std::end(format.host6), 0xAA);
    format.bulletChar = bullet;
    format.styleFlags = styleFlags;
    return generated([&](uint16_t *out) { return FMTGenerateCounterNumber(&format, out, number); });
}

std::string decimal(int32_t n) {
    return generated([&](uint16_t *out) { return FMTGenerateDecimalNumeral(out, n); });
}
std::string letters(int32_t n) {
    return generated([&](uint16_t *out) { return FMTGenerateLetterNumeral(out, n); });
}
std::string roman(int32_t n) {
    return generated([&](uint16_t *out) { return FMTGenerateRomanNumeral(out, n); });
}

constexpr uint32_t kLower = FMT_COUNTER_LOWER_CASE;
constexpr uint32_t kZero = FMT_COUNTER_LEADING_ZERO;

struct CounterCase {
    uint32_t styleFlags;
    int32_t number;
    const char *label;
};

class CounterLabel : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterLabel, WritesTheStylesLabel) {
    const CounterCase &c = GetParam();
    EXPECT_EQ(counter(c.styleFlags, c.number), c.label)
        << "style flags 0x" << std::hex << c.styleFlags << std::dec << ", number " << c.number;
}

INSTANTIATE_TEST_SUITE_P(
    Styles, CounterLabel,
    ::testing::Values(
        // Style 0 writes nothing, whatever the flags.
        CounterCase{FMT_COUNTER_NONE, 5, ""}, CounterCase{FMT_COUNTER_NONE | kLower | kZero, 5, ""},
        // Decimal styles: the leading zero is for 0 to 9 only; lower case changes nothing.
        CounterCase{1, 7, "7"}, CounterCase{1 | kZero, 7, "07"}, CounterCase{1 | kZero, 10, "10"},
        CounterCase{1 | kZero, 0, "00"}, CounterCase{1 | kZero, 123, "123"},
        CounterCase{1 | kLower, 7, "7"}, CounterCase{4 | kZero, 9, "09"},
        CounterCase{7, 42, "42"}, CounterCase{9 | kZero, 3, "03"}, CounterCase{18, 2024, "2024"},
        CounterCase{1, INT32_MAX, "2147483647"},
        // Negative decimals: "-" and the magnitude, never a leading zero.
        CounterCase{1 | kZero, -7, "-7"}, CounterCase{12, INT32_MIN, "-2147483648"},
        // Letters and Roman numerals, with the lower-case bit; the leading zero is ignored.
        CounterCase{FMT_COUNTER_LETTERS, 28, "AB"}, CounterCase{FMT_COUNTER_LETTERS | kLower, 28, "ab"},
        CounterCase{FMT_COUNTER_LETTERS | kZero, 3, "C"}, CounterCase{FMT_COUNTER_LETTERS, 0, ""},
        CounterCase{FMT_COUNTER_LETTERS | kLower, INT32_MAX, "fxshrxw"},
        CounterCase{FMT_COUNTER_LETTERS, -1, ""}, CounterCase{FMT_COUNTER_LETTERS, INT32_MIN, ""},
        CounterCase{FMT_COUNTER_ROMAN, 14, "XIV"}, CounterCase{FMT_COUNTER_ROMAN | kLower, 14, "xiv"},
        CounterCase{FMT_COUNTER_ROMAN | kZero, 4, "IV"}, CounterCase{FMT_COUNTER_ROMAN, 1000, ""},
        CounterCase{FMT_COUNTER_ROMAN | kLower, 888, "dccclxxxviii"},
        CounterCase{FMT_COUNTER_ROMAN, -14, ""}, CounterCase{FMT_COUNTER_ROMAN, INT32_MIN, ""},
        // The bullet style ignores the number and both flags; styles above 18 write unit 149.
        CounterCase{FMT_COUNTER_BULLET, 12345, "*"},
        CounterCase{FMT_COUNTER_BULLET | kLower | kZero, -3, "*"},
        CounterCase{19, 5, "\xC2\x95"}, CounterCase{0xFFFF | kLower | kZero, 5, "\xC2\x95"},
        // Bits above the style's 16 do not change the style.
        CounterCase{0x10000 | FMT_COUNTER_ROMAN, 9, "IX"}, CounterCase{0x80000000u, 1, ""}));

TEST(CounterLabelSet, BulletIsTheHostsUnit) {
    EXPECT_EQ(counter(FMT_COUNTER_BULLET, 1, 0x2022), "\xE2\x80\xA2");
}

TEST(DecimalNumeral, DigitsAndNegatives) {
    EXPECT_EQ(decimal(0), "0");
    EXPECT_EQ(decimal(5), "5");
    EXPECT_EQ(decimal(10), "10");
    EXPECT_EQ(decimal(1000000007), "1000000007");
    EXPECT_EQ(decimal(INT32_MAX), "2147483647");
    EXPECT_EQ(decimal(-1), "-1");
    EXPECT_EQ(decimal(-10), "-10");
    EXPECT_EQ(decimal(INT32_MIN + 1), "-2147483647");
    EXPECT_EQ(decimal(INT32_MIN), "-2147483648");
}

TEST(LetterNumeral, BijectiveBase26) {
    const std::pair<int32_t, const char *> cases[] = {
        {1, "A"},    {26, "Z"},    {27, "AA"},     {28, "AB"},      {52, "AZ"},
        {53, "BA"},  {702, "ZZ"},  {703, "AAA"},   {18278, "ZZZ"},  {18279, "AAAA"},
        {0, ""},     {-1, ""},     {INT32_MIN, ""}, {INT32_MAX, "FXSHRXW"}};
    for (const auto &c : cases) EXPECT_EQ(letters(c.first), c.second) << c.first;
}

// The letter label of n read back as a number is n, and labels of consecutive numbers are in
// order of length, then alphabet.
TEST(LetterNumeral, ReadsBackAsItsNumber) {
    std::string previous;
    for (int32_t n = 1; n <= 20000; ++n) {
        std::string label = letters(n);
        int64_t value = 0;
        for (char ch : label) value = value * 26 + (ch - 'A' + 1);
        ASSERT_EQ(value, n) << label;
        ASSERT_TRUE(previous.size() < label.size() || previous < label) << previous << label;
        previous = label;
    }
}

TEST(RomanNumeral, SubtractiveFormsAndModulo) {
    const std::pair<int32_t, const char *> cases[] = {
        {1, "I"},     {4, "IV"},          {9, "IX"},     {14, "XIV"},     {40, "XL"},
        {90, "XC"},   {400, "CD"},        {900, "CM"},   {999, "CMXCIX"}, {888, "DCCCLXXXVIII"},
        {0, ""},      {1000, ""},         {2000, ""},    {1994, "CMXCIV"}, {3999, "CMXCIX"},
        {-1, ""},     {INT32_MIN, ""},    {INT32_MAX, "DCXLVII"}};
    for (const auto &c : cases) EXPECT_EQ(roman(c.first), c.second) << c.first;
}

int romanValue(char letter) {
    switch (letter) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    case 'C': return 100;
    case 'D': return 500;
    case 'M': return 1000;
    default: return -100000;
    }
}

// Every numeral of 1 to 999 reads back as its number by the subtractive rule.
TEST(RomanNumeral, ReadsBackAsItsNumber) {
    for (int32_t n = 1; n < 1000; ++n) {
        std::string label = roman(n);
        int value = 0;
        for (size_t i = 0; i < label.size(); ++i) {
            int v = romanValue(label[i]);
            bool smallerBeforeLarger = i + 1 < label.size() && v < romanValue(label[i + 1]);
            value += smallerBeforeLarger ? -v : v;
        }
        ASSERT_EQ(value, n) << label;
    }
}

TEST(RomanDigit, PatternsLettersAndRange) {
    uint16_t out[kRoom];
    auto digit = [&](int32_t d, int32_t one, int32_t five, int32_t ten) {
        std::fill(std::begin(out), std::end(out), kSentinel);
        uint16_t *end = FMTGetRoman1To9(out, d, one, five, ten);
        EXPECT_GE(end, out);
        EXPECT_LE(end, out + 4);  // the longest pattern is four letters
        for (uint16_t *p = end; p < out + kRoom; ++p) EXPECT_EQ(*p, kSentinel);
        return std::vector<uint16_t>(out, end);
    };
    // The patterns are backwards: 4 is "VI", 9 is "XI", 8 "IIIV".
    EXPECT_EQ(qvtest::utf8(digit(4, 'I', 'V', 'X').data(), 2), "VI");
    EXPECT_EQ(qvtest::utf8(digit(9, 'X', 'L', 'C').data(), 2), "CX");
    EXPECT_EQ(qvtest::utf8(digit(8, 'C', 'D', 'M').data(), 4), "CCCD");
    EXPECT_TRUE(digit(0, 'I', 'V', 'X').empty());
    // Digits outside 0..9 write nothing.
    EXPECT_TRUE(digit(10, 'I', 'V', 'X').empty());
    EXPECT_TRUE(digit(-1, 'I', 'V', 'X').empty());
    EXPECT_TRUE(digit(INT32_MIN, 'I', 'V', 'X').empty());
    EXPECT_TRUE(digit(INT32_MAX, 'I', 'V', 'X').empty());
    // Letters are the low byte of their word, widened as a signed byte.
    EXPECT_EQ(digit(1, 0x100 + 'i', 'v', 'x'), std::vector<uint16_t>{'i'});
    EXPECT_EQ(digit(3, 0xC8, 0, 0), (std::vector<uint16_t>{0xFFC8, 0xFFC8, 0xFFC8}));
    EXPECT_EQ(digit(5, 0, 0x7F, 0), std::vector<uint16_t>{0x7F});
}

// No number of any style takes more than FMT_COUNTER_OUTPUT_UNITS units (checked by counter()).
TEST(CounterLabelSet, NeverLongerThanTheLimit) {
    const int32_t numbers[] = {INT32_MIN, INT32_MIN + 1, -1000000000, -888, -1, 0, 1, 9, 10,
                               388, 888, 1888, 18278, 1000000000, INT32_MAX - 1, INT32_MAX};
    for (uint32_t style = 0; style <= 20; ++style)
        for (int32_t n : numbers) counter(style | kLower | kZero, n);
}

}  // namespace
