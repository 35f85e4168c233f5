// Stored-value decoding: every storage kind in both byte orders, the scale codes, the decimal
// encodings, the 80-bit conversion (against the compiler's x87 long double), and value items
// read from the chunk store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "test_support.h"

namespace {

uint64_t bitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

struct Decoded {
    int result;
    double value;
};

Decoded fromUnion(std::vector<uint8_t> bytes, uint32_t kind, uint32_t scale = 0) {
    bytes.resize(16, 0);
    const std::vector<uint8_t> before = bytes;
    Decoded d{-1, -99.0};
    d.result = FMTDataValFromUnion(bytes.data(), scale, kind, &d.value);
    EXPECT_EQ(bytes, before) << "the input bytes are not modified";
    return d;
}

std::vector<uint8_t> le(const void *p, size_t n) {
    const uint8_t *b = static_cast<const uint8_t *>(p);
    return std::vector<uint8_t>(b, b + n);
}
std::vector<uint8_t> be(const void *p, size_t n) {
    std::vector<uint8_t> v = le(p, n);
    return std::vector<uint8_t>(v.rbegin(), v.rend());
}

// 80-bit bytes of a long double (the 10 significant bytes of the x87 format).
std::vector<uint8_t> real10(long double x) {
    uint8_t b[sizeof(long double)] = {0};
    std::memcpy(b, &x, sizeof x);
    return std::vector<uint8_t>(b, b + 10);
}

TEST(ValueDecode, EveryKindInBothByteOrders) {
    const int32_t i = -123456;
    const uint32_t u = 4000000000u;
    const float f = -2.5f;
    const double d = 1234.0625;
    const long double x = -0.15625L;
    const uint32_t compact = (7u << 6) | 0x10 | 1;  // 0.7
    uint8_t packed[8] = {0x47, 0, 0, 0, 0, 0, 0, 0x12};  // 120
    struct Case {
        uint32_t kind;
        std::vector<uint8_t> bytes;
        double expected;
    } cases[] = {
        {FMT_KIND_INT32_LE, le(&i, 4), -123456.0},
        {FMT_KIND_INT32_BE, be(&i, 4), -123456.0},
        {FMT_KIND_UINT32_LE, le(&u, 4), 4000000000.0},
        {FMT_KIND_UINT32_BE, be(&u, 4), 4000000000.0},
        {FMT_KIND_FLOAT_LE, le(&f, 4), -2.5},
        {FMT_KIND_FLOAT_BE, be(&f, 4), -2.5},
        {FMT_KIND_DOUBLE_LE, le(&d, 8), 1234.0625},
        {FMT_KIND_DOUBLE_BE, be(&d, 8), 1234.0625},
        {FMT_KIND_REAL10_LE, real10(x), -0.15625},
        {FMT_KIND_REAL10_BE, [&] { auto v = real10(x); return std::vector<uint8_t>(v.rbegin(), v.rend()); }(), -0.15625},
        {FMT_KIND_PACKED_DECIMAL, le(packed, 8), 120.0},
        {FMT_KIND_COMPACT, le(&compact, 4), 0.7},
    };
    for (const Case &c : cases) {
        Decoded r = fromUnion(c.bytes, c.kind);
        EXPECT_EQ(r.result, 1) << "kind " << c.kind;
        EXPECT_EQ(bitsOf(r.value), bitsOf(c.expected)) << "kind " << c.kind << ": " << r.value;
        // Decoding is a pure function of the bytes.
        EXPECT_EQ(bitsOf(fromUnion(c.bytes, c.kind).value), bitsOf(r.value));
    }
}

TEST(ValueDecode, ListedIntegerCases) {
    EXPECT_EQ(fromUnion({7, 0, 0, 0}, FMT_KIND_INT32_LE, 321).value, 7000.0);
    EXPECT_EQ(fromUnion({0xFF, 0xFF, 0xFF, 0xFF}, FMT_KIND_UINT32_LE).value, 4294967295.0);
    EXPECT_EQ(fromUnion({0xFF, 0xFF, 0xFF, 0xFF}, FMT_KIND_INT32_LE).value, -1.0);
    EXPECT_EQ(fromUnion({0, 0, 0, 7}, FMT_KIND_INT32_BE).value, 7.0);
    EXPECT_EQ(fromUnion({0xFF, 0xFF, 0xFF, 0xFE}, FMT_KIND_UINT32_BE).value, 4294967294.0);
    EXPECT_EQ(fromUnion({0, 0, 0, 0x80}, FMT_KIND_INT32_LE).value, -2147483648.0);
}

TEST(ValueDecode, ScaleCodes) {
    const struct {
        uint32_t code;
        double factor;
    } scales[] = {{320, 5000.0}, {321, 1000.0}, {322, 500.0},  {323, 0.05},     {324, 0.005},
                  {325, 0.0005}, {326, 0.00005}, {327, 0.0625}, {328, 0.015625}, {329, 0.01},
                  {0, 1.0},      {319, 1.0},     {330, 1.0},    {0xFFFFFFFFu, 1.0}};
    for (const auto &s : scales) {
        Decoded r = fromUnion({3, 0, 0, 0}, FMT_KIND_INT32_LE, s.code);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(bitsOf(r.value), bitsOf(3.0 * s.factor)) << "scale code " << s.code;
    }
    // The decimal factors are the nearest doubles.
    EXPECT_EQ(bitsOf(fromUnion({1, 0, 0, 0}, FMT_KIND_INT32_LE, 323).value), 0x3FA999999999999Aull);
}

TEST(ValueDecode, NoValueKindsAndTheMarker) {
    const std::vector<uint8_t> marker = {1, 2, 3, 4, 5, 6, 0xFF, 0xFF};
    for (uint32_t kind : {FMT_KIND_NONE, FMT_KIND_NONE2, FMT_KIND_DOUBLE_LE}) {
        Decoded r = fromUnion(kind == FMT_KIND_DOUBLE_LE ? marker : std::vector<uint8_t>{1, 2, 3},
                              kind, 321);
        EXPECT_EQ(r.result, 0) << "kind " << kind;
        EXPECT_EQ(bitsOf(r.value), bitsOf(0.0));
    }
    // Kind 5 does not test the marker: the same bytes in its order decode to a NaN.
    Decoded r = fromUnion(std::vector<uint8_t>(marker.rbegin(), marker.rend()), FMT_KIND_DOUBLE_BE);
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(std::isnan(r.value));
    // Only both bytes make the marker.
    EXPECT_EQ(fromUnion({0, 0, 0, 0, 0, 0, 0xF0, 0xFF}, FMT_KIND_DOUBLE_LE).result, 1);
}

TEST(ValueDecode, KindsWithoutAnEncodingGiveZero) {
    for (uint32_t kind : {11u, 12u, 16u, 224u, 0xFFFFFFFFu}) {
        Decoded r = fromUnion({1, 2, 3, 4, 5, 6, 7, 8}, kind, 321);
        EXPECT_EQ(r.result, 1) << "kind " << kind;
        EXPECT_EQ(bitsOf(r.value), bitsOf(0.0)) << "kind " << kind;
    }
}

TEST(ValueDecode, PackedDecimal) {
    const struct {
        std::vector<uint8_t> bytes;
        double expected;
    } cases[] = {
        {{0x47, 0, 0, 0, 0, 0, 0, 0x12}, 120.0},
        {{0xC5, 0, 0, 0, 0, 0, 0, 0x15}, -1.5},
        {{0x00, 0x99, 0x99, 0, 0, 0, 0, 0x15}, 0.0},  // byte 0 of 0: zero whatever the digits
        {{0x46, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34}, 12345678901234.0},
        {{0x45, 0, 0, 0, 0, 0, 0, 0x07}, 0.7},         // nearest double, not 7 * 0.1
        {{0x40, 0, 0, 0, 0, 0, 0, 0x01}, 1e-6},
        {{0x46 + 20, 0, 0, 0, 0, 0, 0, 0x03}, 3e20},
        {{0x46, 0, 0, 0, 0, 0, 0, 0x0A}, 10.0},        // a nibble above 9 is used as it is
    };
    for (const auto &c : cases)
        EXPECT_EQ(bitsOf(FMTConvertBCDToDouble(c.bytes.data())), bitsOf(c.expected))
            << FMTConvertBCDToDouble(c.bytes.data());
}

TEST(ValueDecode, CompactScaledInteger) {
    const struct {
        uint32_t word;
        double expected;
    } cases[] = {
        {0x1D1, 0.7},
        {0x1C1, 70.0},
        {0x1F1, -0.7},
        {(123u << 6) | 0x10 | 2, 1.23},
        {(1u << 6) | 15, 1e15},
        {(1u << 6) | 0x10 | 15, 1e-15},
        {0xFFFFFFC0u, 67108863.0},  // the largest mantissa, unsigned
        {0x20, -0.0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bitsOf(FMTConvertCompactToDouble(c.word)), bitsOf(c.expected))
            << std::hex << c.word << ": " << FMTConvertCompactToDouble(c.word);
}

// The 80-bit bytes of sign, 15-bit exponent and 64-bit mantissa.
std::vector<uint8_t> extended(bool negative, uint32_t exponent, uint64_t mantissa) {
    std::vector<uint8_t> b(10);
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(mantissa >> (8 * i));
    uint32_t top = (exponent & 0x7FFF) | (negative ? 0x8000u : 0);
    b[8] = uint8_t(top);
    b[9] = uint8_t(top >> 8);
    return b;
}

double oracle(const std::vector<uint8_t> &bytes) {
    long double x = 0;
    std::memcpy(&x, bytes.data(), 10);
    double d = double(x);
    return std::isinf(d) ? 0.0 : d;  // too large for a double: 0.0, not infinity
}

TEST(ValueDecode, Real10MatchesTheX87ConversionOverRandomPatterns) {
    // The oracle needs real 80-bit arithmetic.
    if (!qvtest::extendedPrecisionIsReal()) GTEST_SKIP() << "long double is not 80-bit here";
    std::mt19937_64 random(20240611);
    const uint64_t lowBits[] = {0x000, 0x400, 0x3FF, 0x401, 0x7FF, 0x800, 0xC00, 0xBFF};
    int checked = 0;
    for (int n = 0; n < 400000; ++n) {
        uint64_t mantissa = random() | (uint64_t(1) << 63);  // canonical: integer bit set
        // Exponents around the double's range, where rounding, subnormals and overflow happen,
        // and now and then anywhere.
        uint32_t exponent;
        switch (n % 4) {
            case 0: exponent = uint32_t(random() % 0x7FFF); break;
            case 1: exponent = 15360 - 60 + uint32_t(random() % 80); break;   // subnormals
            case 2: exponent = 15360 + 2040 + uint32_t(random() % 16); break;  // overflow edge
            default: exponent = 15360 + 1 + uint32_t(random() % 2046); break;
        }
        if (n % 3 == 0) mantissa = (mantissa & ~uint64_t(0xFFF)) | lowBits[random() % 8];
        if (n % 7 == 0) mantissa |= 0xFFFFFFFFFFFFF800ull;  // carries out of the fraction
        if (exponent == 0) mantissa &= ~(uint64_t(1) << 63);  // denormals have no integer bit
        if (mantissa == 0) continue;
        std::vector<uint8_t> b = extended(random() & 1, exponent, mantissa);
        double expected = oracle(b);
        double got = FMTSFloat10to8(b.data());
        ASSERT_EQ(bitsOf(got), bitsOf(expected))
            << std::hex << "exponent " << exponent << " mantissa " << mantissa;
        ++checked;
    }
    EXPECT_GT(checked, 390000);
}

TEST(ValueDecode, Real10EdgeCases) {
    const uint64_t one = uint64_t(1) << 63;
    // Zero mantissa: positive zero for any exponent and sign.
    for (uint32_t e : {0u, 1u, 16383u, 0x7FFFu})
        for (bool neg : {false, true})
            EXPECT_EQ(bitsOf(FMTSFloat10to8(extended(neg, e, 0).data())), 0u);
    // Too large for a double, infinities and NaNs: 0.0.
    for (auto b : {extended(false, 16383 + 1024, one), extended(true, 0x7FFF, one),
                   extended(false, 0x7FFF, one | 1), extended(false, 16383 + 1023, ~uint64_t(0))})
        EXPECT_EQ(bitsOf(FMTSFloat10to8(b.data())), 0u);
    // The largest double, and the carry that rounds just past it.
    EXPECT_EQ(FMTSFloat10to8(extended(false, 16383 + 1023, ~uint64_t(0) << 11).data()),
              std::numeric_limits<double>::max());
    // Ties go to even at the first dropped bit; one unit above a tie rounds up.
    EXPECT_EQ(FMTSFloat10to8(extended(false, 16383, one | 0x400).data()), 1.0);
    EXPECT_EQ(FMTSFloat10to8(extended(false, 16383, one | 0xC00).data()), 1.0 + 0x1p-51);
    EXPECT_EQ(FMTSFloat10to8(extended(false, 16383, one | 0x401).data()), 1.0 + 0x1p-52);
    // An unnormal (integer bit clear) is the value of its mantissa: the same as its normal twin.
    EXPECT_EQ(FMTSFloat10to8(extended(false, 16383 + 3, one >> 3).data()), 1.0);
    EXPECT_EQ(FMTSFloat10to8(extended(true, 16383, 3).data()), -0x3p-63);
    // Subnormals: the smallest, a tie at half of it (to even: zero), and just above the tie.
    EXPECT_EQ(FMTSFloat10to8(extended(false, 16383 - 1074, one).data()), 0x1p-1074);
    EXPECT_EQ(bitsOf(FMTSFloat10to8(extended(false, 16383 - 1075, one).data())), 0u);
    EXPECT_EQ(FMTSFloat10to8(extended(false, 16383 - 1075, one | 1).data()), 0x1p-1074);
    EXPECT_EQ(bitsOf(FMTSFloat10to8(extended(true, 16383 - 1200, one).data())), bitsOf(-0.0));
    // The largest subnormal rounding up into the smallest normal.
    EXPECT_EQ(FMTSFloat10to8(extended(false, 16383 - 1023, ~uint64_t(0)).data()), 0x1p-1022);
}

TEST(ValueDecode, ValueItemsFromTheStore) {
    qvtest::Store store;
    const int32_t i = -42;
    int32_t intItem = QVCHAppendValue(store.handle(), reinterpret_cast<const uint8_t *>(&i), 4,
                                      321, FMT_KIND_INT32_LE);
    int32_t doubleItem = store.doubleValue(2.5);
    const uint8_t marker[8] = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    int32_t markerItem = QVCHAppendValue(store.handle(), marker, 8, 0, FMT_KIND_DOUBLE_LE);
    int32_t notAValue = store.token(FMT_TOKEN_DIGIT_ZERO);

    double v = -1.0;
    EXPECT_EQ(FMTDataVal(store.handle(), intItem, &v), 1);
    EXPECT_EQ(v, -42000.0);
    EXPECT_EQ(FMTDataVal(store.handle(), doubleItem, &v), 1);
    EXPECT_EQ(v, 2.5);
    v = -1.0;
    EXPECT_EQ(FMTDataVal(store.handle(), markerItem, &v), 0);
    EXPECT_EQ(v, 0.0);
    v = -1.0;
    EXPECT_EQ(FMTDataVal(store.handle(), notAValue, &v), 0);
    EXPECT_EQ(v, 0.0);
    // A record that cannot be read is no value item.
    v = -1.0;
    EXPECT_EQ(FMTDataVal(store.handle(), 12345, &v), 0);
    EXPECT_EQ(v, 0.0);
    // Value bytes that cannot be read are no value: each of the two reads failing.
    for (int failing : {1, 2}) {
        QVCHFailCall(store.handle(), failing);
        v = -1.0;
        EXPECT_EQ(FMTDataVal(store.handle(), doubleItem, &v), 0) << failing;
        EXPECT_EQ(v, 0.0) << failing;
    }
}

}  // namespace
