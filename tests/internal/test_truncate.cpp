// Double-to-integer truncation with the x86 integer-indefinite result outside the range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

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

}  // namespace
