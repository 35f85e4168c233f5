// The date route of the token interpreter against the token walk: for a table of date and time
// programs and many serial values, in both rule sets, both date systems, three settings (en-US,
// de-DE, and one with a UTF-16 AM/PM of odd length and a 0 date separator) and random capacities,
// both must write the same units; programs the route cannot bound are left to the walk.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/date_route.h"
#include "engine/engine_steps.h"
#include "engine/token_steps.h"
#include "prepared_call.h"
#include "test_support.h"

namespace {

using qvtest::Formatter;
using qvtest::L;
using qvtest::Piece;
using qvtest::Prepared;
using qvtest::PreparedRequest;
using qvtest::copyPrepared;
using qvtest::T;

constexpr uint32_t kOffset1900 = 2415020;  // serial 1 is 1 January 1900
constexpr uint32_t kOffset1904 = 2416481;  // serial 0 is 1 January 1904

struct Program {
    const char *name;
    std::vector<Piece> pieces;
    bool plain;  // the date route takes it
};

std::vector<Program> programs() {
    return {
        {"yyyy-mm-dd hh:mm",
         {T(FMT_TOKEN_YEAR_4), L("-"), T(FMT_TOKEN_MONTH_2), L("-"), T(FMT_TOKEN_DAY_2), L(" "),
          T(FMT_TOKEN_HOUR_2), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2), T(FMT_TOKEN_24_HOUR)},
         true},
        {"m/d/yy h:mm AM/PM",
         {T(FMT_TOKEN_MONTH), T(FMT_TOKEN_DATE_SEP), T(FMT_TOKEN_DAY), T(FMT_TOKEN_DATE_SEP),
          T(FMT_TOKEN_YEAR_2), L(" "), T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP),
          T(FMT_TOKEN_MINUTE_2), L(" "), T(FMT_TOKEN_AMPM)},
         true},
        {"h:m:s a/p (12-hour, one place)",
         {T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE), T(FMT_TOKEN_TIME_SEP),
          T(FMT_TOKEN_SECOND), L(" "), T(FMT_TOKEN_AMPM_INITIAL_LOWER), T(FMT_TOKEN_AMPM_INITIAL)},
         true},
        {"hh:mm:ss.000 (fractions carry)",
         {T(FMT_TOKEN_HOUR_2), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2), T(FMT_TOKEN_TIME_SEP),
          T(FMT_TOKEN_SECOND_2), T(FMT_TOKEN_SECOND_FRACTION_3), T(FMT_TOKEN_24_HOUR)},
         true},
        {"d mmm yyyy h:mm:ss.0",
         {T(FMT_TOKEN_DAY), L(" "), T(FMT_TOKEN_MONTH_NAME2), L(" "), T(FMT_TOKEN_YEAR_4), L(" "),
          T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2), T(FMT_TOKEN_TIME_SEP),
          T(FMT_TOKEN_SECOND_2), T(FMT_TOKEN_SECOND_FRACTION_1), T(FMT_TOKEN_SECOND_FRACTION_2)},
         true},
        {"dddd, mmmm dd, yyyy (names)",
         {T(FMT_TOKEN_WEEKDAY_NAME), L(", "), T(FMT_TOKEN_MONTH_NAME), L(" "), T(FMT_TOKEN_DAY_2),
          L(", "), T(FMT_TOKEN_YEAR_4), L(" "), T(FMT_TOKEN_WEEKDAY_NAME2)},
         true},
        {"mmmmm-yy (initial)", {T(FMT_TOKEN_MONTH_INITIAL), L("-"), T(FMT_TOKEN_YEAR_2)}, true},
        {"short and long date",
         {T(FMT_TOKEN_SHORT_DATE), L(" | "), T(FMT_TOKEN_LONG_DATE), L(" "), T(FMT_TOKEN_AMPM)},
         true},
        {"hh (24-hour token only, no calendar)", {T(FMT_TOKEN_HOUR_2), T(FMT_TOKEN_24_HOUR)}, true},
        {"[h]:mm:ss (elapsed)",
         {T(FMT_TOKEN_ELAPSED), T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2),
          T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_SECOND_2)},
         false},
        {"[mm]:ss.00 (elapsed minutes)",
         {T(FMT_TOKEN_ELAPSED_MINUTES_2), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_SECOND_2),
          T(FMT_TOKEN_SECOND_FRACTION_2)},
         false},
        {"ggg e (era)", {T(FMT_TOKEN_ERA_NAME), L(" "), T(FMT_TOKEN_ERA_YEAR)}, false},
        {"bbbb-mm (Buddhist year)",
         {T(FMT_TOKEN_BUDDHIST_YEAR_4), L("-"), T(FMT_TOKEN_MONTH_2)},
         false},
        {"yyyy 0 (a digit)", {T(FMT_TOKEN_YEAR_4), L(" "), T(FMT_TOKEN_DIGIT_ZERO)}, false},
        {"yyyy \"x\" (quoted character)",
         {T(FMT_TOKEN_YEAR_4), T(FMT_TOKEN_QUOTED_CHAR), L("x")},
         false},
        {"settings' long date", {T(FMT_TOKEN_SYSTEM_LONG_DATE)}, false},
    };
}

std::vector<double> values() {
    std::vector<double> v = {
        0.0, -0.0, 1.0, 59.0, 60.0, 61.0, 60.5, 0.25, 0.5, 0.75, 0.99999999, 0.999999999999, -0.25,
        -1.0, -1.75, -700000.0, 36526.0, 37990.5460561, 44561.99999, 44561.9999999, 1.0 / 86400,
        0.5 / 86400, 0.49999 / 86400, 0.0005 / 86400, 0.9995 / 86400,
        // Near the end of the year 9999 and past it, in both date systems.
        2958465.0, 2958465.99999, 2958465.9999999, 2958466.0, 2957003.9999999, 2957004.5,
        // Days before 1 January 1 and out of every range.
        -700000.5, -2415019.0, -2415021.0, 3e9, 4026531839.0, 4026531841.0, 1e300, -1e300, 5e-324};
    std::mt19937_64 rng(19);
    for (int i = 0; i < 1500; ++i) {
        // Days of 1900 to 2099 with a time of day, some a hair below a whole second.
        const double day = double(rng() % 73049);
        double time = double(rng() % 86400000) / 86400000.0;
        if (rng() % 4 == 0) time = (double(rng() % 86400) + 0.9999999) / 86400.0;
        v.push_back(day + time);
    }
    return v;
}

// The state before the token interpreter, with the date fields decomposed; false when a step
// ended the call with its own text.
bool prepare(Prepared &p, Formatter &f, int32_t formatId, const PreparedRequest &r,
             int32_t *attribute) {
    const bool ready = qvtest::prepareCall(p, f, formatId, r, attribute);
    EXPECT_TRUE(ready);
    int32_t result = 0;
    return ready && !qv::decomposeSerialDate(p.state, &result);
}

int32_t storeProgram(Formatter &f, const Program &program) {
    int32_t id = -1;
    for (const Piece &piece : program.pieces) {
        const int32_t item = f.store.add(piece);
        if (id == -1) id = item;
    }
    f.store.end();
    return id;
}

void compareRoutes(Formatter &f, const char *settings) {
    std::mt19937 rng(23);
    for (const Program &program : programs()) {
        const int32_t id = storeProgram(f, program);
        int routeCalls = 0;
        for (const int32_t numberOptions : {0, int32_t(FMT_NUMBER_SPREADSHEET_DISPLAY)}) {
            for (const uint32_t dayOffset : {kOffset1900, kOffset1904}) {
                const int32_t dateOptions = dayOffset == kOffset1900 ? FMT_DATE_1900_LEAP_DAY : 0;
                for (double value : values()) {
                    // Mostly room for everything; else a capacity that can cut the text.
                    const uint32_t capacity = rng() % 3 == 0 ? rng() % 48 : 256;
                    const PreparedRequest call{value, dayOffset, dateOptions, numberOptions, capacity};
                    int32_t attribute = 0;
                    Prepared walk;
                    if (!prepare(walk, f, id, call, &attribute)) continue;
                    Prepared route, probe;
                    copyPrepared(route, walk);
                    copyPrepared(probe, walk);
                    routeCalls += probe.state.facts.shape.route == qv::ProgramRoute::kDate &&
                                  qv::writeDateProgram(probe.state);

                    qv::interpretTokens(route.state);
                    qv::startWalk(walk.state);
                    qv::walkTokens(walk.state);
                    const std::string where = std::string(program.name) + " " + settings +
                                              " value " + std::to_string(value) + " offset " +
                                              std::to_string(dayOffset) + " options " +
                                              std::to_string(numberOptions) + " capacity " +
                                              std::to_string(capacity);
                    ASSERT_EQ(route.state.out, walk.state.out) << where;
                    ASSERT_TRUE(std::equal(route.output.begin(),
                                           route.output.begin() + route.state.out,
                                           walk.output.begin()))
                        << where << ": " << qvtest::utf8(route.output.data(), route.state.out)
                        << " against " << qvtest::utf8(walk.output.data(), walk.state.out);
                }
            }
        }
        if (program.plain) {
            EXPECT_GT(routeCalls, 3000) << program.name << " should take the date route";
        } else {
            EXPECT_EQ(routeCalls, 0) << program.name << " must be left to the walk";
        }
    }
}

TEST(DateRoute, SameTextAsTheTokenWalk) {
    Formatter f;
    compareRoutes(f, "en-US");
    FMTIntlSettings s;
    std::memset(&s, 0, sizeof s);
    ASSERT_EQ(QVDALocaleSettings("de-DE", &s), 0);
    f.setSettings(s);
    compareRoutes(f, "de-DE");
    // UTF-16 AM/PM texts, big-endian, of odd length (the last byte pairs with the next), and a
    // settings block without a date separator (a 0 unit is still written).
    ASSERT_EQ(QVDALocaleSettings("en-US", &s), 0);
    const char am[] = {0x30, 0x42, 0x00, 0x4D, 0x00};
    const char pm[] = {0x00, 0x70, 0x00, 0x6D, 0x21, 0x22, 0x00, 0x21};
    std::memcpy(s.amText, am, sizeof am);
    std::memcpy(s.pmText, pm, sizeof pm);
    s.amLength = 5;
    s.pmLength = 8;
    s.dateSep = 0;
    f.setSettings(s);
    compareRoutes(f, "UTF-16 AM/PM");
}

// The largest text a program can write bounds the capacity that the route needs, exactly: one unit
// less and the walk writes the text.
TEST(DateRoute, CapacityBelowTheLargestTextGoesToTheWalk) {
    Formatter f;
    const int32_t id = storeProgram(f, programs()[0]);
    int32_t attribute = 0;
    Prepared p;
    ASSERT_TRUE(
        prepare(p, f, id, {37990.5, kOffset1900, FMT_DATE_1900_LEAP_DAY, 0, 256}, &attribute));
    ASSERT_EQ(p.state.facts.shape.route, qv::ProgramRoute::kDate);
    EXPECT_EQ(p.state.facts.shape.dateUnits, 16u);
    for (const uint32_t capacity : {15u, 16u}) {
        Prepared q;
        copyPrepared(q, p);
        q.state.req.capacity = capacity;
        EXPECT_EQ(qv::writeDateProgram(q.state), capacity == 16u) << capacity;
    }
}

}  // namespace
