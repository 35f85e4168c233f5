// The one-pass layouts with their noise clean-up against the two steps they stand for: for many
// values and placeholder counts, fixed and scientific, wherever they apply, the same digit text
// up to the end and the same counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/digit_steps.h"
#include "host/host_services.h"

namespace {

constexpr int32_t kTextUnits = 512;

std::vector<double> values() {
    std::vector<double> v = {0.0,        0.1,         0.5,       1.0,         2.0 / 3.0,
                             1.000001,   0.12399997,  3.999991234, 9.99999,   99.999999,
                             99.99999,   0.99999,     0.999999,  9.9999,      19.99995,
                             1e-5,       0.00001234,  0.0001,    1.0000999,   123456.7890123,
                             1e15,       1e20,        1e22,      1e250,
                             1.7976931348623157e308,
                             5e-324,     1e-300,      4.99999e-7, 0.0949999,  1234.5678,
                             0.30000000000000004, 1.2e-10, 1e254, 9.999999999e253, 12.0000001};
    std::mt19937_64 rng(17);
    for (int i = 0; i < 3000; ++i) {
        // Decimal amounts of every size, the nearest double to each.
        const int decimals = int(rng() % 9);
        double scale = std::pow(10.0, decimals);
        v.push_back(double(rng() % 100000000000ull) / scale);
    }
    for (int i = 0; i < 2000; ++i) {
        // Any finite bit pattern.
        uint64_t bits = rng() & 0x7FEFFFFFFFFFFFFFull;
        double x;
        std::memcpy(&x, &bits, sizeof x);
        v.push_back(x);
    }
    for (int i = 0; i < 1000; ++i)
        v.push_back(double(rng() % 1000) + 0.99999 + double(i % 7) * 1e-7);
    return v;
}

// The state after digit generation's first steps, as generateDigits has it.
struct Laid {
    // start points state.digits.text at the units of text, so a copy made after that would still
    // refer to the first object's units.
    qv::FormatState state;
    std::vector<uint16_t> text = std::vector<uint16_t>(kTextUnits, 0xAAAA);
};

void start(Laid &l, double value, int32_t placeholders, bool percent, qv::GeneratedDigits &g,
           int32_t intPlaceholders = 0) {
    std::memset(&l.state, 0, sizeof l.state);
    l.state.req.value = value;
    l.state.format.fracPlaceholders = placeholders;
    l.state.format.intPlaceholders = intPlaceholders;
    l.state.digits.text = l.text.data();
    int32_t negative = 0;
    g.digits = UTecvt(value, qv::kGeneratedDigits, &g.decimalPosition, &negative);
    g.significant = 0;
    const int32_t bound = qv::exactDigitBound(value, g.decimalPosition);
    // Leaves significant one past the last nonzero digit within the bound: digits 12500 give 3,
    // and digits that are all 0 leave it at 0.
    for (int32_t k = 0; k < bound; ++k)
        if (g.digits[k] != '0') g.significant = k + 1;
    // Moving the point two places multiplies by 100 without touching the digits, so 0.125 is laid
    // out as 12.5. Zero keeps its position.
    if (percent && value != 0.0) g.decimalPosition += 2;
}

// The lengths are compared first, because a.length bounds the comparison of the units; whatever
// lies past the end may differ. A failed ASSERT leaves only this helper, so the calling loop goes
// on with its next case.
void expectSameText(const Laid &fast, const Laid &general, const std::string &where) {
    const qv::DigitState &a = fast.state.digits, &b = general.state.digits;
    ASSERT_EQ(a.length, b.length) << where;
    ASSERT_EQ(a.intDigitCount, b.intDigitCount) << where;
    ASSERT_EQ(a.fracStart, b.fracStart) << where;
    ASSERT_EQ(a.fracDigitCount, b.fracDigitCount) << where;
    ASSERT_EQ(a.expValue, b.expValue) << where;
    ASSERT_TRUE(std::equal(fast.text.begin(), fast.text.begin() + a.length, general.text.begin()))
        << where;
}

TEST(CleanLayout, FixedSameDigitTextAsLayoutAndCleanUp) {
    const int32_t placeholderCounts[] = {0, 1, 2, 3, 5, 6, 9, 30, 200, 255};
    int taken = 0, total = 0;
    for (double value : values()) {
        for (int32_t placeholders : placeholderCounts) {
            for (bool percent : {false, true}) {
                qv::GeneratedDigits g;
                Laid fast;
                start(fast, value, placeholders, percent, g);
                // The two steps take their digits from UTecvt's buffer too: keep a copy.
                const std::string digits(g.digits, qv::kGeneratedDigits);
                g.digits = digits.c_str();
                Laid general;
                qv::GeneratedDigits g2 = g;
                start(general, value, placeholders, percent, g2);
                // start has just refilled g2 from its own UTecvt call. Copying g again makes the
                // general layout read the kept digits, with the percent shift applied once.
                g2 = g;
                ++total;
                // A false result means that the one pass does not apply to this value. The case
                // then counts in total only and nothing is compared.
                if (!qv::layOutFixedClean(fast.state, g)) continue;
                ++taken;
                qv::layOutFixed(general.state, g2);
                qv::cleanNoise(general.state.digits, qv::kFixedLayout);
                const std::string where = std::to_string(value) + " placeholders " +
                                          std::to_string(placeholders) + (percent ? " %" : "");
                expectSameText(fast, general, where);
            }
        }
    }
    // Nearly every value takes the one pass; the exceptions are the huge, the tiny with long
    // expansions and the fractions of nines.
    EXPECT_GT(taken, total / 2);
}

TEST(CleanLayout, ScientificSameDigitTextAsLayoutAndCleanUp) {
    const int32_t intPlaceholderCounts[] = {0, 1, 2, 3, 5, 254, 255, 300};
    int taken = 0, total = 0;
    for (double value : values()) {
        for (int32_t intPlaceholders : intPlaceholderCounts) {
            qv::GeneratedDigits g;
            Laid fast;
            start(fast, value, 0, false, g, intPlaceholders);
            const std::string digits(g.digits, qv::kGeneratedDigits);
            g.digits = digits.c_str();
            Laid general;
            qv::GeneratedDigits ignored;
            // Only the state of general is wanted here. Its generated digits go unused, as
            // layOutScientific below reads g with the kept copy.
            start(general, value, 0, false, ignored, intPlaceholders);
            ++total;
            if (!qv::layOutScientificClean(fast.state, g)) continue;
            ++taken;
            qv::layOutScientific(general.state, g);
            qv::cleanNoise(general.state.digits, qv::scientificGroup(intPlaceholders));
            expectSameText(fast, general,
                           std::to_string(value) + " int placeholders " +
                               std::to_string(intPlaceholders));
        }
    }
    // Without this check the test would pass even if every case were skipped. Of 6035 values times
    // 8 counts, 48280 cases, more than 24140 must have been compared.
    EXPECT_GT(taken, total / 2);
}

// Digit strings made to be full of runs: "0"s and "9"s in runs of one to six between other
// digits, at every offset of the blocks the run search reads, and "0" padding after the last
// significant digit, as UTecvt leaves it.  Both layouts against the two steps.
TEST(CleanLayout, RunsAtEveryOffsetAsLayoutAndCleanUp) {
    std::mt19937_64 rng(4711);
    for (int i = 0; i < 20000; ++i) {
        std::string digits(qv::kGeneratedDigits, '0');
        const int32_t significant = 1 + int32_t(rng() % 120);
        for (int32_t k = 0; k < significant;) {
            const char c = "09912345678"[rng() % 11];
            for (int32_t run = 1 + int32_t(rng() % 6); run > 0 && k < significant; --run)
                digits[size_t(k++)] = c;
        }
        digits[0] = char('1' + rng() % 9);
        digits[size_t(significant - 1)] = char('1' + rng() % 9);
        qv::GeneratedDigits g = {digits.c_str(), significant, int32_t(rng() % 40) - 8};
        const int32_t placeholders = int32_t(rng() % 4) * 3;
        const int32_t intPlaceholders = int32_t(rng() % 4);
        Laid fast, general;
        auto reset = [&] {
            for (Laid *l : {&fast, &general}) {
                std::memset(&l->state, 0, sizeof l->state);
                l->state.req.value = 1.0;
                l->state.format.fracPlaceholders = placeholders;
                l->state.format.intPlaceholders = intPlaceholders;
                l->state.digits.text = l->text.data();
            }
        };
        const std::string where = digits.substr(0, size_t(significant)) + " at " +
                                  std::to_string(g.decimalPosition);
        reset();
        if (qv::layOutFixedClean(fast.state, g)) {
            qv::layOutFixed(general.state, g);
            qv::cleanNoise(general.state.digits, qv::kFixedLayout);
            expectSameText(fast, general, "fixed " + where);
        }
        reset();
        if (qv::layOutScientificClean(fast.state, g)) {
            qv::layOutScientific(general.state, g);
            qv::cleanNoise(general.state.digits, qv::scientificGroup(intPlaceholders));
            expectSameText(fast, general, "scientific " + where);
        }
    }
}

}  // namespace

// Under the spreadsheet's display: the one-pass layout of the shown digits against the fixed
// layout, after the same rounding to 15 digits and to the placeholders.
TEST(CleanLayout, ShownFixedSameDigitTextAsLayout) {
    const int32_t placeholderCounts[] = {0, 1, 2, 3, 9, 15, 30};
    int taken = 0, total = 0;
    for (double value : values()) {
        for (int32_t placeholders : placeholderCounts) {
            for (double sign : {1.0, -1.0}) {
                qv::GeneratedDigits g;
                Laid fast;
                start(fast, sign * value, placeholders, false, g);
                qv::ShownDigits d = qv::shownDigits(g.digits, g.decimalPosition);
                qv::roundShownDigits(d, d.decimalPosition + placeholders);
                Laid general;
                qv::GeneratedDigits unused;
                start(general, sign * value, placeholders, false, unused);
                fast.state.req.numberOptions = general.state.req.numberOptions =
                    FMT_NUMBER_SPREADSHEET_DISPLAY;
                ++total;
                if (!qv::layOutShownFixed(fast.state, d)) continue;
                ++taken;
                qv::layOutFixed(general.state, d.generated());
                const std::string where = std::to_string(sign * value) + " placeholders " +
                                          std::to_string(placeholders);
                expectSameText(fast, general, where);
            }
        }
    }
    EXPECT_GT(taken, total / 2);
}

// The same for the scientific layout, its mantissa rounded to the fraction placeholders after
// the point the grouping puts, as digit generation does.
TEST(CleanLayout, ShownScientificSameDigitTextAsLayout) {
    const int32_t intPlaceholderCounts[] = {0, 1, 2, 3, 5, 15, 16, 17, 30};
    int taken = 0, total = 0;
    for (double value : values()) {
        for (int32_t intPlaceholders : intPlaceholderCounts) {
            for (int32_t placeholders : {0, 2, 9}) {
                qv::GeneratedDigits g;
                Laid fast;
                start(fast, value, placeholders, false, g, intPlaceholders);
                qv::ShownDigits d = qv::shownDigits(g.digits, g.decimalPosition);
                const int32_t exponent = value != 0.0 ? d.decimalPosition - 1 : 0;
                qv::roundShownDigits(
                    d, qv::scientificShift(exponent, intPlaceholders) + 1 + placeholders);
                Laid general;
                qv::GeneratedDigits unused;
                start(general, value, placeholders, false, unused, intPlaceholders);
                fast.state.req.numberOptions = general.state.req.numberOptions =
                    FMT_NUMBER_SPREADSHEET_DISPLAY;
                ++total;
                if (!qv::layOutShownScientific(fast.state, d)) continue;
                ++taken;
                qv::layOutScientific(general.state, d.generated());
                expectSameText(fast, general,
                               std::to_string(value) + " int placeholders " +
                                   std::to_string(intPlaceholders) + " placeholders " +
                                   std::to_string(placeholders));
            }
        }
    }
    EXPECT_GT(taken, total / 2);
}

// Rounding the shown digits: half up at the 16th digit, then at any place, with carries out of
// the first digit and values that round to 0.
TEST(ShownDigits, RoundHalfUpOnce) {
    struct Case {
        double value;
        int32_t keepAfterPoint;  // -1: the 15 digits alone
        const char *digits;
        int32_t decimalPosition;
    };
    const Case cases[] = {
        {0.1 + 0.2, -1, "3", 0},            // 0.3000000000000000444...
        {0.049999, 1, "", 0},               // 0.0499990000...: rounds to 0.0
        {2.449999, 1, "24", 1},             // not 2.5: rounded once
        {0.5, 0, "1", 1},                   // half up at the first digit
        {0.4999, 0, "", 0},
        {9.996, 2, "1", 2},                 // carries out of the first digit
        {999999999999999.9, -1, "1", 16},   // 16 nines round to 10^15
        {123456789012345.5, -1, "123456789012346", 15},
        {1.005, 2, "101", 1},               // 1.00499999999999989... is 1.005 in 15 digits
        {0.0004, 2, "", 0},
        {0.005, 2, "1", -1},
    };
    for (const Case &c : cases) {
        int32_t dp = 0, negative = 0;
        const char *generated = UTecvt(c.value, qv::kGeneratedDigits, &dp, &negative);
        qv::ShownDigits d = qv::shownDigits(generated, dp);
        if (c.keepAfterPoint >= 0) qv::roundShownDigits(d, d.decimalPosition + c.keepAfterPoint);
        EXPECT_EQ(std::string(d.digits, size_t(d.significant)), c.digits) << c.value;
        EXPECT_EQ(d.decimalPosition, c.decimalPosition) << c.value;
        for (int32_t k = d.significant; k < qv::kShownDigitRoom; ++k)
            ASSERT_EQ(d.digits[k], '0') << c.value << " digit " << k;
    }
}
