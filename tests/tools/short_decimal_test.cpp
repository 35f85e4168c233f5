// The short decimal reader against std::from_chars: the same double, bit for bit, for every
// text it reads, over the forms sheets store and random digits near its bounds.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "short_decimal.h"

#if __SIZEOF_POINTER__ == 8  // the reader declines everything elsewhere (see short_decimal.h)

namespace {

// Whether the reader gives from_chars' double (when it reads the text at all).
bool agrees(const std::string &text, bool *read) {
    double fast = 0, slow = 0;
    const char *b = text.data(), *e = b + text.size();
    *read = qvsheet::readShortDecimal(b, e, &fast);
    if (!*read) return true;
    std::from_chars_result r = std::from_chars(b, e, slow);
    return r.ec == std::errc() && r.ptr == e && std::memcmp(&fast, &slow, sizeof fast) == 0;
}

TEST(ShortDecimal, ReadsTheStoredFormsAsFromChars) {
    const char *forms[] = {"0", "-0", "7", "-731271.51", "0.12345678", "4.523456e+12", "1E-7",
                           "123456789012345", "0.000000000000000000001", "9007199254740991",
                           "1e22", "1e-22", "5e0", "-2.5E+3", "9007199254740993",
                           "0.0000000000000000001"};
    // Declined: more than 19 digits with their zeros (the ninth and the last), more than 2^53.
    const bool readable[] = {true, true, true, true, true, true, true, true,
                             false, true, true, true, true, true, false, false};
    for (size_t i = 0; i < sizeof forms / sizeof forms[0]; ++i) {
        bool read;
        EXPECT_TRUE(agrees(forms[i], &read)) << forms[i];
        EXPECT_EQ(read, readable[i]) << forms[i];
    }
    for (const char *other : {"", "-", ".5", "5.", "1e", "1e+", "+1", "1e23", "1e-23", "0x10",
                              "inf", "nan", "1 ", "1e00001", "12345678901234567890", "1.5.2"}) {
        bool read;
        agrees(other, &read);
        EXPECT_FALSE(read) << other;
    }
}

TEST(ShortDecimal, RandomDigitsNearItsBoundsAgree) {
    std::mt19937_64 random(26);
    char text[64];
    int read = 0;
    for (int i = 0; i < 200000; ++i) {
        uint64_t digits = random() % 10000000000000000ull;  // up to 16 digits
        int places = int(random() % 23);
        int exponent = int(random() % 45) - 22;
        switch (i % 3) {
            case 0: std::snprintf(text, sizeof text, "%llu", (unsigned long long)digits); break;
            case 1: {
                std::string d = std::to_string(digits);
                size_t at = d.size() > size_t(places) ? d.size() - size_t(places) : 1;
                std::snprintf(text, sizeof text, "-%s.%s", d.substr(0, at).c_str(),
                              d.size() > at ? d.substr(at).c_str() : "0");
                break;
            }
            default:
                std::snprintf(text, sizeof text, "%llue%d", (unsigned long long)digits, exponent);
        }
        bool r;
        ASSERT_TRUE(agrees(text, &r)) << text;
        read += r;
    }
    EXPECT_GT(read, 150000);  // the reader is not declining them all
}

}  // namespace

#endif
