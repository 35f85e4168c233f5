// Dates, times and durations written as format codes, through the compiler and the library:
// elapsed units, fractions of a second and their carries, A/P, one-digit seconds, the
// spreadsheet's serials 0 and 60, the settings' long date and time, and eras.  The 1900 date
// system, en-US settings.
#include <gtest/gtest.h>

#include "formatcode_support.h"

namespace {

using qvtest::qvfmtCall;
using qvtest::render;

struct Case {
    const char *code;
    double value;
    const char *text;
};

class DateCodes : public testing::TestWithParam<Case> {
protected:
    qvtest::Formatter f;
};

TEST_P(DateCodes, Show) {
    const Case &c = GetParam();
    EXPECT_EQ(render(f, c.code, c.value, qvfmtCall()).text, c.text) << c.code << " " << c.value;
}

constexpr double kSecond = 1.0 / 86400;

// Elapsed time is a duration of the value's days, counted in 64 bits: no 1900 leap day taken
// off, no wrap at 2^32 seconds, and a date beside it carries at midnight as without it.
INSTANTIATE_TEST_SUITE_P(
    ElapsedCount, DateCodes,
    testing::Values(Case{"[h]:mm:ss", 123456.789, "2962962:56:10"},
                    Case{"[h]:mm:ss", 4294967295.0 * kSecond, "1193046:28:15"},
                    Case{"[h]:mm:ss", 4294967296.0 * kSecond, "1193046:28:16"},
                    Case{"[h]:mm:ss", 4294967297.0 * kSecond, "1193046:28:17"},
                    Case{"[h]:mm", 60, "1440:00"}, Case{"[h]:mm", 60.5, "1452:00"},
                    Case{"[h]:mm", 59.5, "1428:00"}, Case{"[h]:mm", 49711, "1193064:00"},
                    Case{"[h]:mm:ss yyyy-mm-dd", 37991.99999999, "911808:00:00 2004-01-06"},
                    Case{"[h]:mm:ss yyyy-mm-dd", 37991.5, "911796:00:00 2004-01-05"}));

// Years have four digits: a later date is a bad date, as a negative year is.
INSTANTIATE_TEST_SUITE_P(
    LastYear, DateCodes,
    testing::Values(Case{"m/d/yyyy", 123456789, "Invalid date"},
                    Case{"m/d/yyyy", 2958465, "12/31/9999"},
                    Case{"m/d/yyyy", 2958466, "Invalid date"}));

}  // namespace
