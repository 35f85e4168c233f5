// UTecvt of the platform library: exact, correctly rounded digits of the binary value.  The C
// library's %e conversion is exact too and serves as the reference; the fast fixed-point route is
// also checked against the library's own big-integer route, which serves every double.
#include <gtest/gtest.h>

#include <cmath>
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

// UTecvt against its big-integer route: the same digits, point and sign.
void expectRoutesAgree(double v, int digits) {
    int32_t point = 0, negative = 0, slowPoint = 0, slowNegative = 0;
    std::string fast = UTecvt(v, digits, &point, &negative);
    std::string slow = QVUTecvtBigInt(v, digits, &slowPoint, &slowNegative);
    ASSERT_EQ(fast, slow) << "value " << v << " digits " << digits;
    EXPECT_EQ(point, slowPoint) << "value " << v << " digits " << digits;
    EXPECT_EQ(negative, slowNegative);
}

double fromParts(uint64_t mantissa, int exponent) { return std::ldexp(double(mantissa), exponent); }

// The number of significant digits of the exact expansion (it has at most 767).
int exactLength(double v) {
    int32_t point, negative;
    std::string d = QVUTecvtBigInt(v, 255, &point, &negative);
    size_t last = d.find_last_not_of('0');
    return last == std::string::npos ? 0 : int(last) + 1;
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

// Values on either side of the fast route's limits: integers just below and above 2^64,
// fractions of 63, 64 and 65 bits, two limbs, and subnormals of up to 1074 bits, and integer
// parts on either side of 10^8 (printed in one block of eight digits below it).
TEST(Ecvt, RouteBoundariesAgree) {
    const double values[] = {18446744073709549568.0,  // the largest double below 2^64
                             18446744073709551616.0,  // 2^64
                             9223372036854775808.0,   // 2^63
                             9007199254740993.0 * 2048, fromParts(9007199254740991, 11),
                             fromParts(9007199254740991, 12), fromParts(1, 63), fromParts(1, -63),
                             fromParts(1, -64), fromParts(1, -65), fromParts(9007199254740991, -63),
                             fromParts(9007199254740991, -64), fromParts(9007199254740991, -65),
                             fromParts(9007199254740991, -116), fromParts(9007199254740991, -117),
                             fromParts(12345, -128), fromParts(12345, -129), 5e-324, 1e-310,
                             2.2250738585072009e-308, 0.5, 0.25, 1.5, 4503599627370495.5,
                             99999999.5, 99999999.999999985, 100000000.5, 12345678.9, 0.1};
    for (double v : values)
        for (int digits = 1; digits <= 255; ++digits) {
            expectRoutesAgree(v, digits);
            expectRoutesAgree(-v, digits);
        }
}

TEST(Ecvt, RandomValuesOfEveryMagnitudeAgreeWithTheBigIntegerRoute) {
    std::mt19937_64 rng(2024);
    for (int i = 0; i < 200000; ++i) {
        // A random mantissa of random width, at a random binary exponent.
        int width = 1 + int(rng() % 53);
        uint64_t mantissa = (rng() >> (64 - width)) | (uint64_t(1) << (width - 1));
        int exponent = -1074 + int(rng() % (1074 + 1024 - 53));
        double v = fromParts(mantissa, exponent);
        if (v == 0 || !std::isfinite(v)) continue;
        expectRoutesAgree(v, 1 + int(rng() % 255));
        expectRoutesAgree(v, 255);
    }
}

// Values whose fraction fits one 64-bit limb (binary exponents -64 to -1 of the odd mantissa),
// the amounts of every day: the one-limb loop, integer parts above and below 10^8, values below
// one with leading zeros, and cuts at every digit count.
TEST(Ecvt, RandomOneLimbFractionsAgreeWithTheBigIntegerRoute) {
    std::mt19937_64 rng(64);
    for (int i = 0; i < 100000; ++i) {
        int width = 1 + int(rng() % 53);
        uint64_t mantissa = (rng() >> (64 - width)) | 1;
        double v = fromParts(mantissa, -1 - int(rng() % 64));
        expectRoutesAgree(v, 1 + int(rng() % 255));
        expectRoutesAgree(-v, 255);
    }
}

// A binary fraction's exact expansion ends in "5", so asking for one digit less than it has is
// an exact tie, which goes to the even digit; one digit more shows it whole.
TEST(Ecvt, ExactHalvesGoToEven) {
    std::mt19937_64 rng(99);
    int ties = 0;
    for (int i = 0; i < 100000; ++i) {
        int width = 1 + int(rng() % 53);
        uint64_t mantissa = (rng() >> (64 - width)) | 1;
        double v = fromParts(mantissa, -1 - int(rng() % 200));
        int n = exactLength(v);
        if (n < 2 || n > 256) continue;
        ++ties;
        expectDigits(v, n - 1);
        expectRoutesAgree(v, n - 1);
        if (n <= 255) expectRoutesAgree(v, n);
    }
    EXPECT_GT(ties, 50000);  // the sample really holds ties
    int32_t point, negative;
    EXPECT_STREQ(UTecvt(0.125, 2, &point, &negative), "12");  // 0.125: 2 is even
    EXPECT_STREQ(UTecvt(0.375, 2, &point, &negative), "38");  // 0.375: 7 is odd
    EXPECT_STREQ(UTecvt(99.5, 2, &point, &negative), "10");   // carry out: 100
    EXPECT_EQ(point, 3);
}

}  // namespace
