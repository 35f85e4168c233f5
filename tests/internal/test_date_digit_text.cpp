// Date and time formats whose tokens never read the digit text skip digit generation.  Against
// the full sequence of steps (digits generated, laid out, cleaned and given their exponent text
// every time), the engine must write the same units, for formats with and without tokens that
// read the digits, over many serial numbers of both signs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/digit_steps.h"
#include "engine/engine_steps.h"
#include "engine/token_steps.h"
#include "host/host_services.h"
#include "test_support.h"

namespace {

using qvtest::Formatter;
using qvtest::L;
using qvtest::Piece;
using qvtest::T;

constexpr uint32_t kOffset1900 = 2415020;  // value 1 is 1 January 1900
// Twice the 256 units that the request announces, so comparing whole buffers also covers units
// beyond that limit.
constexpr uint32_t kUnits = 512;

struct Program {
    const char *name;
    std::vector<Piece> pieces;
};

// Nine formats. Some have only clock, calendar and literal pieces; others mix them with digit
// places, an exponent, a point and percent, or number text. The names serve only the failure
// messages.
std::vector<Program> programs() {
    return {
        {"yyyy-mm-dd hh:mm", {T(FMT_TOKEN_YEAR_4), L("-"), T(FMT_TOKEN_MONTH_2), L("-"), T(FMT_TOKEN_DAY_2), L(" "), T(FMT_TOKEN_HOUR_2), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2), T(FMT_TOKEN_24_HOUR)}},
        {"d mmmm yyyy", {T(FMT_TOKEN_DAY), L(" "), T(FMT_TOKEN_MONTH_NAME), L(" "), T(FMT_TOKEN_YEAR_4)}},
        {"h:mm:ss AM/PM", {T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_SECOND_2), L(" "), T(FMT_TOKEN_AMPM)}},
        {"[h]:mm", {T(FMT_TOKEN_ELAPSED), T(FMT_TOKEN_HOUR), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2)}},
        {"long date . %", {T(FMT_TOKEN_LONG_DATE), T(FMT_TOKEN_DECIMAL_POINT), T(FMT_TOKEN_PERCENT)}},
        {"short date, number text", {T(FMT_TOKEN_SHORT_DATE), L(" "), T(FMT_TOKEN_NUMBER_TEXT)}},
        {"mask, then number text", {T(FMT_TOKEN_DAY), T(FMT_TOKEN_MASK_DIGITS), L(" "), T(FMT_TOKEN_NUMBER_TEXT)}},
        {"mm/dd 0.00", {T(FMT_TOKEN_MONTH_2), T(FMT_TOKEN_DATE_SEP), T(FMT_TOKEN_DAY_2), L(" "), T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT), T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_ZERO)}},
        {"hh:mm 0.0E+00", {T(FMT_TOKEN_HOUR_2), T(FMT_TOKEN_TIME_SEP), T(FMT_TOKEN_MINUTE_2), L(" "), T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT), T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_EXPONENT), T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DIGIT_ZERO)}},
    };
}

// The fixed values include both zeros, 60, which is 29 February 1900 under the leap day option,
// times just short of midnight, and 4e9 and 1e10, which exceed a signed 32-bit integer. The random
// ones combine a day below 73000 with a time in whole milliseconds, about one in eight negative.
std::vector<double> values() {
    std::vector<double> v = {0.0, -0.0, 1.0, 59.999999, 60.0, 61.5, -1.0, -1.25, 0.999999999,
                             45000.5347222, 2958465.99999, 1e10, -1e10, 4e9, 1e-9};
    std::mt19937_64 rng(23);
    for (int i = 0; i < 400; ++i) {
        const double day = double(rng() % 73000);
        const double time = double(rng() % 86400000) / 86400000.0;
        v.push_back(rng() % 8 == 0 ? -(day + time) : day + time);
    }
    return v;
}

// Both runs start from buffers with the same contents, so any difference afterwards comes from
// what they wrote.
struct Call {
    std::vector<uint16_t> output = std::vector<uint16_t>(kUnits, 0xAAAA);
    std::vector<uint16_t> digits = std::vector<uint16_t>(kUnits, 0);
    int32_t attribute = 0;
    int32_t color = 0;
};

// The request points into c and f, so both must outlive it. The cache key is 0, so neither run can
// take a record compiled by the other.
qv::NumberRequest request(Formatter &f, Call &c, int32_t formatId, double value) {
    return {nullptr, f.store.handle(), c.output.data(), 256, formatId, value, kOffset1900,
            FMT_DATE_1900_LEAP_DAY, 0, &c.attribute, &c.color, 0, c.digits.data(), 256,
            f.options()};
}

// Every step of the number path in order, digit generation included, for a format that is
// neither General nor a fraction format.
int32_t allSteps(const qv::NumberRequest &r) {
    qv::FormatState s;
    std::memset(&s, 0, sizeof s);
    s.req = r;
    int32_t itemsLeft = qv::kMaxItemWalk;
    s.itemsLeft = &itemsLeft;
    s.digits.text = r.digitBuffer;
    int32_t result = 0;
    EXPECT_FALSE(qv::obtainCompiledFormat(s, &result));
    FMTCompiledFormat &f = s.format;
    // Turns the marker into an index past the last token, so that in a format without a point
    // every token lies before it.
    if (f.pointIndex == FMT_NO_POINT) f.pointIndex = f.tokenCount;
    f.flags |= FMT_FLAG_RUNNING;
    qv::GeneratedDigits g;
    int32_t negative = 0;
    g.digits = UTecvt(r.value, qv::kGeneratedDigits, &g.decimalPosition, &negative);
    g.significant = 0;
    for (int32_t k = 0; k < qv::kGeneratedDigits; ++k)
        if (g.digits[k] != '0') g.significant = k + 1;
    s.digits.negative = negative;
    // The clean-up must be told which layout produced the digits: the fixed one, or the scientific
    // one with its group taken from the integer places.
    if (f.flags & FMT_FLAG_SCIENTIFIC) {
        qv::layOutScientific(s, g);
        qv::cleanNoise(s.digits, qv::scientificGroup(f.intPlaceholders));
    } else {
        qv::layOutFixed(s, g);
        qv::cleanNoise(s.digits, qv::kFixedLayout);
    }
    qv::appendExponentText(s);
    qv::fetchIntlSettings(s);
    // A true result ends the call with the value in result, before any token is interpreted.
    if (qv::decomposeSerialDate(s, &result)) return result;
    qv::interpretTokens(s);
    // The count is capped first because it is also the index at which the terminator is written.
    if (s.out > qv::kMaxResultUnits) s.out = qv::kMaxResultUnits;
    s.req.output[s.out] = 0;
    return int32_t(s.out);
}

TEST(DateDigitText, SameTextWithAndWithoutDigitGeneration) {
    Formatter f;
    for (const Program &program : programs()) {
        int32_t id = -1;
        for (const Piece &piece : program.pieces) {
            const int32_t item = f.store.add(piece);
            // Only the id of the first piece is kept, since a format is named by its first item;
            // -1 means that none has been added yet.
            if (id == -1) id = item;
        }
        f.store.end();
        for (double value : values()) {
            Call engine, reference;
            // Each call gets a full item budget of its own, so no call depends on what earlier
            // ones used up.
            int32_t itemsLeft = qv::kMaxItemWalk;
            const int32_t n = qv::formatNumber(request(f, engine, id, value), 0, &itemsLeft);
            const int32_t m = allSteps(request(f, reference, id, value));
            // Equal lengths come first, as n and m bound the two texts compared next.
            ASSERT_EQ(n, m) << program.name << " value " << value;
            EXPECT_EQ(qvtest::utf8(engine.output.data(), uint32_t(n)),
                      qvtest::utf8(reference.output.data(), uint32_t(m)))
                << program.name << " value " << value;
            // Compares all 512 units, the terminator and the untouched fill included. The digit
            // buffers are left out, because the engine may skip writing its own.
            EXPECT_TRUE(engine.output == reference.output) << program.name << " value " << value;
        }
    }
}

}  // namespace
