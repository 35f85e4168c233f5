// The time of day of a day number, and counts of seconds split into hours, minutes and seconds.
#include <cmath>

#include "calendar/calendar_constants.h"
#include "calendar/truncate.h"
#include "calendar/calendar.h"
#include "fmt.h"

namespace qv {
namespace {

constexpr long double kTenthsPerDay = 864000.0L;
constexpr long double kHundredthsPerDay = 8640000.0L;
constexpr uint32_t kTenthsPerSecond = 10;
constexpr uint32_t kHalfSecondInTenths = 5;
constexpr int32_t kHundredthsPerSecond = 100;

void splitSeconds(uint32_t seconds, int32_t *hours, int32_t *minutes, int32_t *secondsOut,
                  uint32_t totalHours) {
    *hours = int32_t(totalHours);
    *minutes = int32_t((seconds % kSecondsPerHour) / kSecondsPerMinute);
    *secondsOut = int32_t(seconds % kSecondsPerMinute);
}

}  // namespace
}  // namespace qv

using namespace qv;

int32_t qv::julianToSeconds(double dayNumber, int32_t *hundredths) {
    double fraction = fractionOf(dayNumber);  // carries the sign of dayNumber
    // The products are formed with a 64-bit mantissa and truncated from there: a product whose
    // exact value lies just below a whole number must not round up to it first.  |fraction| < 1
    // keeps both within range; only NaN reaches the indefinite result.
    long double f = fraction;
    // Tenths of a second, kept as the low 32 bits read unsigned (a negative fraction wraps).
    uint32_t tenths = uint32_t(uint64_t(truncateToInt64(f * kTenthsPerDay)));
    // Round half up at the tenth; the unsigned arithmetic wraps for a wrapped negative count.
    uint32_t seconds = tenths % kTenthsPerSecond >= kHalfSecondInTenths
                           ? (tenths + kHalfSecondInTenths) / kTenthsPerSecond
                           : tenths / kTenthsPerSecond;
    // The hundredths are truncated, not rounded with the seconds: C++ % takes the sign of the
    // dividend, as h - (h / 100) * 100 with truncating division does.
    int32_t h = truncateToInt32(f * kHundredthsPerDay);
    *hundredths = h % kHundredthsPerSecond;
    return int32_t(seconds);
}

int64_t qv::julianToTicks(double dayNumber, int32_t places, int32_t *hundredths) {
    if (places <= 0) return uint32_t(julianToSeconds(dayNumber, hundredths));
    long double f = fractionOf(dayNumber);
    int32_t h = truncateToInt32(f * kHundredthsPerDay);
    *hundredths = h % kHundredthsPerSecond;
    // Tenths of a tick, rounded half up at the tenth as whole seconds are.
    const long double tenthsPerDay = kTenthsPerDay * (long double)(ticksPerSecond(places));
    const int64_t tenths = truncateToInt64(f * tenthsPerDay);
    const int64_t tick = int64_t(kTenthsPerSecond), half = int64_t(kHalfSecondInTenths);
    return tenths % tick >= half ? (tenths + half) / tick : tenths / tick;
}

bool qv::roundsToNextDay(double dayNumber, int32_t places) {
    int32_t hundredths = 0;
    return julianToTicks(dayNumber, places, &hundredths) >=
           int64_t(kSecondsPerDay) * ticksPerSecond(places);
}

void qv::secondsToTime(uint32_t seconds, int32_t *hours,
                                                int32_t *minutes, int32_t *secondsOut) {
    splitSeconds(seconds, hours, minutes, secondsOut, (seconds / kSecondsPerHour) % kHoursPerDay);
}

void qv::secondsToTotalTime(uint32_t seconds, int32_t *hours,
                                                     int32_t *minutes, int32_t *secondsOut) {
    splitSeconds(seconds, hours, minutes, secondsOut, seconds / kSecondsPerHour);
}

extern "C" FMT_API int32_t FMTConvertJulianToSeconds(double dayNumber, int32_t *hundredths) {
    return julianToSeconds(dayNumber, hundredths);
}

extern "C" FMT_API void FMTConvertSecondsToTime(uint32_t seconds, int32_t *hours, int32_t *minutes,
                                                int32_t *secondsOut) {
    secondsToTime(seconds, hours, minutes, secondsOut);
}

extern "C" FMT_API void FMTConvertSecondsToTotalTime(uint32_t seconds, int32_t *hours,
                                                     int32_t *minutes, int32_t *secondsOut) {
    secondsToTotalTime(seconds, hours, minutes, secondsOut);
}
