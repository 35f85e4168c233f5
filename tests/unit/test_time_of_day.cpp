// The time of day of a day number: seconds rounded at the tenth, hundredths truncated, and the
// split of seconds into a clock time or an elapsed time.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "fmt.h"
#include "test_support.h"

namespace {

struct Seconds {
    int32_t seconds;
    int32_t hundredths;
};

Seconds toSeconds(double dayNumber) {
    Seconds r;
    r.hundredths = -12345;
    r.seconds = FMTConvertJulianToSeconds(dayNumber, &r.hundredths);
    return r;
}

struct Clock {
    int32_t h, m, s;
    bool operator==(const Clock &o) const { return h == o.h && m == o.m && s == o.s; }
};

std::ostream &operator<<(std::ostream &os, const Clock &c) {
    return os << c.h << ":" << c.m << ":" << c.s;
}

Clock timeOfDay(uint32_t seconds) {
    Clock c{-1, -1, -1};
    FMTConvertSecondsToTime(seconds, &c.h, &c.m, &c.s);
    return c;
}

Clock totalTime(uint32_t seconds) {
    Clock c{-1, -1, -1};
    FMTConvertSecondsToTotalTime(seconds, &c.h, &c.m, &c.s);
    return c;
}

struct SecondsCase {
    double dayNumber;
    int32_t seconds;
    int32_t hundredths;
};

TEST(TimeOfDay, JulianToSeconds) {
    const SecondsCase cases[] = {
        {2453005.5, 43200, 0},
        {0.75, 64800, 0},
        {0.99999999, 86400, 99},               // rounds up to a whole day
        {0.5 + 0.6 / 86400, 43201, 60},        // seconds rounded up, hundredths not
        {0.5 + 0.44 / 86400, 43200, 44},
        // The exact product of the double nearest 0.3 is 2591999.99999999999...: with a 64-bit
        // mantissa it truncates to 2591999 (99 hundredths), rounded to double first it would
        // be 2592000 (0 hundredths).
        {0.3, 25920, 99},
        // A negative fraction: tenths wrap as unsigned, hundredths keep the sign.
        {-0.25, 429475130, 0},
        {-1.25, 429475130, 0},
        {-0.5 - 0.253 / 86400, 429453529, -25},  // 2^32 - 432002 tenths
        {0.0, 0, 0},
        {-0.0, 0, 0},
        {std::numeric_limits<double>::infinity(), 0, 0},  // no fraction
        // NaN: both truncations give the integer indefinite, 0x80000000 (whose remainder by
        // 100 is -48) and 0x8000000000000000 (whose low 32 bits are 0).
        {std::numeric_limits<double>::quiet_NaN(), 0, -48},
    };
    for (const SecondsCase &c : cases) {
        // The 0.3 case needs the 64-bit mantissa, which an emulator may not give.
        if (c.dayNumber == 0.3 && !qvtest::extendedPrecisionIsReal()) continue;
        Seconds r = toSeconds(c.dayNumber);
        EXPECT_EQ(r.seconds, c.seconds) << c.dayNumber;
        EXPECT_EQ(r.hundredths, c.hundredths) << c.dayNumber;
    }
}

TEST(TimeOfDay, SecondsRoundAtTheTenthWhileHundredthsTruncate) {
    // Offsets within a second, each well clear of a hundredth so that the binary noise of the
    // day fraction cannot decide: the hundredths they truncate to and whether the tenth rounds.
    struct Offset {
        double part;
        int32_t hundredths;
        int32_t carry;
    };
    const Offset offsets[] = {{0.035, 3, 0},  {0.325, 32, 0}, {0.475, 47, 0},
                              {0.535, 53, 1}, {0.685, 68, 1}, {0.975, 97, 1}};
    int failures = 0;
    for (int32_t s = 0; s < 86400; ++s)
        for (const Offset &o : offsets) {
            Seconds r = toSeconds(1000.0 + (s + o.part) / 86400.0);
            if ((r.seconds != s + o.carry || r.hundredths != o.hundredths) && failures++ < 5)
                ADD_FAILURE() << s << " + " << o.part << ": " << r.seconds << " " << r.hundredths;
        }
    EXPECT_EQ(failures, 0);
}

TEST(TimeOfDay, SplitSeconds) {
    EXPECT_EQ(timeOfDay(86400), (Clock{0, 0, 0}));
    EXPECT_EQ(totalTime(86400), (Clock{24, 0, 0}));
    EXPECT_EQ(timeOfDay(90061), (Clock{1, 1, 1}));
    EXPECT_EQ(totalTime(90061), (Clock{25, 1, 1}));
    EXPECT_EQ(timeOfDay(86399), (Clock{23, 59, 59}));
    EXPECT_EQ(totalTime(4294967295u), (Clock{1193046, 28, 15}));
    EXPECT_EQ(timeOfDay(4294967295u), (Clock{6, 28, 15}));  // 1193046 hours is 6 past a day
    // The wrapped negative quarter day of FMTConvertJulianToSeconds shows as 18:38:50.
    EXPECT_EQ(timeOfDay(429475130u), (Clock{18, 38, 50}));
}

}  // namespace
