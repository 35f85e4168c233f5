// UTecvt of the platform library: exact, correctly rounded digits of the binary value.  The C
// library's %e conversion is exact too and serves as the reference.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "qv_ut.h"

namespace {

// Digits and decimal position from "%.*e".
void reference(double v, int digits, std::string *out, int *point) {
    char buf[1200];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
    const char *p = buf;
    if (*p == '-') ++p;
    std::string d;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d += *p;
    *out = d;
    *point = std::atoi(p + 1) + 1;
}

void expectDigits(double v, int digits) {
    int32_t point = 0, negative = 0;
    std::string got = UTecvt(v, digits, &point, &negative);
    std::string want;
    int wantPoint;
    reference(v, digits, &want, &wantPoint);
    ASSERT_EQ(got, want) << "value " << v << " digits " << digits;
    if (v != 0) {
        EXPECT_EQ(point, wantPoint) << "value " << v;
    }
    EXPECT_EQ(negative, v < 0 ? 1 : 0);
}

TEST(Ecvt, KnownValues) {
    int32_t point, negative;
    std::string d = UTecvt(0.1, 255, &point, &negative);
    EXPECT_EQ(d.size(), 255u);
    EXPECT_EQ(d.substr(0, 25), "1000000000000000055511151");
    EXPECT_EQ(point, 0);
    d = UTecvt(1234.5, 10, &point, &negative);
    EXPECT_EQ(d, "1234500000");
    EXPECT_EQ(point, 4);
    d = UTecvt(0.0, 5, &point, &negative);
    EXPECT_EQ(d, "00000");
    EXPECT_EQ(point, 1);
    d = UTecvt(-0.0, 3, &point, &negative);
    EXPECT_EQ(negative, 0);  // -0 shows without a sign
    d = UTecvt(9.5, 1, &point, &negative);
    EXPECT_EQ(d, "1");       // carry out of the first digit: 1 at one place higher
    EXPECT_EQ(point, 2);
    d = UTecvt(2.5, 1, &point, &negative);
    EXPECT_EQ(d, "2");       // exact tie: to even
    d = UTecvt(-7.0, 2, &point, &negative);
    EXPECT_EQ(d, "70");
    EXPECT_EQ(negative, 1);
}

TEST(Ecvt, ExtremesAgreeWithTheReference) {
    const double values[] = {5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 1e22, 1e23,
                             123456789012345678.0, 0.3, 2.0 / 3.0, 99.99999, 1e-21, 9.999999999e25};
    for (double v : values)
        for (int digits : {1, 17, 127, 255}) expectDigits(v, digits);
}

TEST(Ecvt, RandomBitPatternsAgreeWithTheReference) {
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (v != v || v - v != 0) continue;  // not finite
        expectDigits(v, i % 2 ? 255 : int(1 + rng() % 255));
    }
}

TEST(Ecvt, RandomDecimalValuesAgreeWithTheReference) {
    std::mt19937_64 rng(777);
    std::uniform_real_distribution<double> dist(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) {
        double v = dist(rng);
        int decimals = int(rng() % 7);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        expectDigits(std::strtod(buf, nullptr), 255);
    }
}

}  // namespace
