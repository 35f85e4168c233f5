// Double-to-integer truncation with the x86 integer-indefinite result outside the range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "calendar/truncate.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(Truncate, ToInt32) {
    struct Case {
        double x;
        int32_t want;
    };
    const Case cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {2147483647.0, 2147483647},
        {2147483647.99, 2147483647},
        {2147483648.0, INT32_MIN},      // 2^31: out of range
        {-2147483648.0, INT32_MIN},     // -2^31 itself is in range
        {-2147483648.9, INT32_MIN},     // truncates to -2^31
        {-2147483649.0, INT32_MIN},     // out of range, the same bits
        {4026531840.0, INT32_MIN},
        {1e300, INT32_MIN},
        {-1e300, INT32_MIN},
        {kInf, INT32_MIN},
        {-kInf, INT32_MIN},
        {kNaN, INT32_MIN},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qv::truncateToInt32(c.x), c.want) << c.x;
        EXPECT_EQ(qv::truncateToInt32(static_cast<long double>(c.x)), c.want) << c.x;
    }
    // The in-range neighbours of the bounds, which a careless comparison gets wrong.
    EXPECT_EQ(qv::truncateToInt32(std::nextafter(-2147483649.0, 0.0)), INT32_MIN);
    EXPECT_EQ(qv::truncateToInt32(std::nextafter(2147483648.0, 0.0)), 2147483647);
    EXPECT_EQ(qv::truncateToInt32(-2147483648.5L), INT32_MIN);
    EXPECT_EQ(qv::truncateToInt32(2147483647.999L), 2147483647);
}

TEST(Truncate, ToInt64) {
    struct Case {
        double x;
        int64_t want;
    };
    const Case cases[] = {
        {0.0, 0},
        {-7.5, -7},
        {4294967296.0 * 3 + 5, 4294967296LL * 3 + 5},
        {-9223372036854775808.0, INT64_MIN},   // -2^63 is in range
        {9223372036854775808.0, INT64_MIN},    // 2^63 is not
        {9223372036854774784.0, 9223372036854774784LL},  // the largest double below 2^63
        {-1e19, INT64_MIN},
        {kInf, INT64_MIN},
        {kNaN, INT64_MIN},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qv::truncateToInt64(c.x), c.want) << c.x;
        EXPECT_EQ(qv::truncateToInt64(static_cast<long double>(c.x)), c.want) << c.x;
    }
    // Extended precision keeps digits a double would round away.
    EXPECT_EQ(qv::truncateToInt64(9223372036854775807.0L), INT64_MAX);
    EXPECT_EQ(qv::truncateToInt64(2591999.9999999999L), 2591999);
}

// floorOf and fractionOf are std::floor and std::modf bit for bit: signed zeros, both sides of
// 2^52 and 2^63, the infinities, NaN, denormals, and random bit patterns of every magnitude.
TEST(Truncate, FloorAndFractionAsTheLibraryGivesThem) {
    std::vector<double> cases = {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 1.5, -1.5, 0.99999999999999989,
                                 -0.99999999999999989, 4503599627370495.5, -4503599627370495.5,
                                 4503599627370496.0, -4503599627370496.0, 9223372036854775808.0,
                                 -9223372036854775808.0, 1e300, -1e300, 5e-324, -5e-324,
                                 4026531840.75, -4026531840.75, 2415020.999988426, kInf, -kInf,
                                 kNaN};
    std::mt19937_64 rng(3);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = rng();
        // Most of them near the day numbers: exponents of 2^-30 to 2^60.
        if (i % 2) bits = (bits & 0x800FFFFFFFFFFFFFull) | (uint64_t(993 + rng() % 91) << 52);
        double x;
        std::memcpy(&x, &bits, sizeof x);
        cases.push_back(x);
    }
    const auto same = [](double a, double b) {
        return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
    };
    for (double x : cases) {
        double whole;
        EXPECT_TRUE(same(qv::floorOf(x), std::floor(x))) << x;
        EXPECT_TRUE(same(qv::fractionOf(x), std::modf(x, &whole))) << x;
    }
}

}  // namespace
