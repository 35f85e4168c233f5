// The one-pass routes of the token interpreter (plain fixed layout, plain scientific) against
// the token walk: for a table of programs and many values, in two locales, both must write the
// same units; programs that only look plain must be left to the walk.  Also the bound on the
// generated digits that the layout trusts: past it UTecvt gives only "0"s.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/digit_steps.h"
#include "engine/engine_steps.h"
#include "engine/token_steps.h"
#include "host/host_services.h"
#include "prepared_call.h"
#include "test_support.h"

namespace {

using qvtest::Formatter;
using qvtest::Prepared;
using qvtest::PreparedRequest;
using qvtest::copyPrepared;
using qvtest::L;
using qvtest::Piece;
using qvtest::T;

// Short names for the token codes, so that a row of pieces below can be read against the format
// string it is named after.
constexpr int32_t kZero = FMT_TOKEN_DIGIT_ZERO, kHash = FMT_TOKEN_DIGIT_OPTIONAL,
                  kBlank = FMT_TOKEN_DIGIT_SPACE, kPoint = FMT_TOKEN_DECIMAL_POINT,
                  kComma = FMT_TOKEN_THOUSANDS, kPercent = FMT_TOKEN_PERCENT,
                  kExp = FMT_TOKEN_EXPONENT;

// One row of a test table. The flag is checked in both directions by compareRoutes: a plain
// program must take the one-pass route for more than 1000 values, any other program for none.
struct Program {
    // A label for failure messages only; it is not parsed, so the remarks in parentheses do no
    // harm.
    const char *name;
    // The items in stored order, without an end item, which compareRoutes appends.
    std::vector<Piece> pieces;
    bool plain;  // the one-pass route takes it
};

// The accepted rows share one shape: a run of placeholders with at least one before the point,
// commas only ahead of another integer placeholder, and literals or percent signs only at the two
// ends. Each refused row breaks that shape, for instance by a comma with no integer placeholder
// after it, or text between placeholders. In the last row the second "," is a literal piece, not a
// thousands token, which the name alone does not show.
std::vector<Program> fixedPrograms() {
    return {
        {"#,##0.00",
         {T(kHash), T(kComma), T(kHash), T(kHash), T(kZero), T(kPoint), T(kZero), T(kZero)}, true},
        {"0", {T(kZero)}, true},
        {"0.000", {T(kZero), T(kPoint), T(kZero), T(kZero), T(kZero)}, true},
        {"#,##0", {T(kHash), T(kComma), T(kHash), T(kHash), T(kZero)}, true},
        {"$#,##0.00",
         {L("$"), T(kHash), T(kComma), T(kHash), T(kHash), T(kZero), T(kPoint), T(kZero),
          T(kZero)}, true},
        {"0.0%", {T(kZero), T(kPoint), T(kZero), T(kPercent)}, true},
        {"(#,##0.00)",
         {L("("), T(kHash), T(kComma), T(kHash), T(kHash), T(kZero), T(kPoint), T(kZero), T(kZero),
          L(")")}, true},
        {"??0.0#", {T(kBlank), T(kBlank), T(kZero), T(kPoint), T(kZero), T(kHash)}, true},
        {"00000.00 kg",
         {T(kZero), T(kZero), T(kZero), T(kZero), T(kZero), T(kPoint), T(kZero), T(kZero),
          L(" kg")}, true},
        {",0 (thousands first)", {T(kComma), T(kZero)}, true},
        {"0#,0?", {T(kZero), T(kHash), T(kComma), T(kZero), T(kBlank)}, true},
        {"7#,##0 (digit in front)",
         {L("7"), T(kHash), T(kComma), T(kHash), T(kHash), T(kZero)}, true},
        {"0. (point, no fraction)", {T(kZero), T(kPoint)}, true},
        {"#.## (no fills)", {T(kHash), T(kPoint), T(kHash), T(kHash)}, true},
        {"%0", {T(kPercent), T(kZero)}, true},
        {"0, (never grouped)", {T(kZero), T(kComma)}, false},
        {"0,.00", {T(kZero), T(kComma), T(kPoint), T(kZero), T(kZero)}, false},
        {"0-0 (literal inside)", {T(kZero), L("-"), T(kZero)}, false},
        {"0.0,0", {T(kZero), T(kPoint), T(kZero), T(kComma), T(kZero)}, false},
        {".00 (no integer placeholder)", {T(kPoint), T(kZero), T(kZero)}, false},
        {"0.0 x 0", {T(kZero), T(kPoint), T(kZero), L(" x "), T(kZero)}, false},
        {"# ##0", {T(kHash), L(" "), T(kHash), T(kHash), T(kZero)}, false},
        // Carries that stop at text among the fraction digits of a grouped number.
        {",.#  ?00 ab",
         {T(kComma), T(kPoint), T(kHash), L("  "), T(kBlank), T(kZero), T(kZero), L(" "),
          L("ab")}, false},
        {"#0,0#.#x?#0",
         {T(kHash), T(kZero), T(kComma), T(kZero), T(kHash), T(kPoint), T(kHash), L("x"), T(kBlank),
          T(kHash), T(kZero)}, false},
        {"#0,0#.#,?#0",
         {T(kHash), T(kZero), T(kComma), T(kZero), T(kHash), T(kPoint), T(kHash), L(","), T(kBlank),
          T(kHash), T(kZero)}, false},
    };
}

// Accepted rows have integer placeholders, perhaps a point and fraction, then one exponent token
// with its own placeholders, or none as in "0.0#E+"; text and percent signs stand only at the
// ends. A comma, a second exponent, a literal ahead of the exponent, a point after it or a missing
// integer placeholder makes the row one for the walk.
std::vector<Program> scientificPrograms() {
    return {
        {"0.00E+00", {T(kZero), T(kPoint), T(kZero), T(kZero), T(kExp), T(kZero), T(kZero)}, true},
        {"##0.0E+0", {T(kHash), T(kHash), T(kZero), T(kPoint), T(kZero), T(kExp), T(kZero)}, true},
        {"##0.00E+00",
         {T(kHash), T(kHash), T(kZero), T(kPoint), T(kZero), T(kZero), T(kExp), T(kZero), T(kZero)},
         true},
        {"0.00E+0", {T(kZero), T(kPoint), T(kZero), T(kZero), T(kExp), T(kZero)}, true},
        {"0.0000E+00 (the longest fraction in one block)",
         {T(kZero), T(kPoint), T(kZero), T(kZero), T(kZero), T(kZero), T(kExp), T(kZero), T(kZero)},
         true},
        {"0.00000E+00",
         {T(kZero), T(kPoint), T(kZero), T(kZero), T(kZero), T(kZero), T(kZero), T(kExp), T(kZero),
          T(kZero)},
         true},
        {"0.0#E+#0", {T(kZero), T(kPoint), T(kZero), T(kHash), T(kExp), T(kHash), T(kZero)}, true},
        {"0E+0", {T(kZero), T(kExp), T(kZero)}, true},
        {"0.E+00 (point, no fraction)", {T(kZero), T(kPoint), T(kExp), T(kZero), T(kZero)}, true},
        {"0.0#E+ (no exponent placeholder)",
         {T(kZero), T(kPoint), T(kZero), T(kHash), T(kExp)},
         true},
        {"??0.0??E+?#0",
         {T(kBlank), T(kBlank), T(kZero), T(kPoint), T(kZero), T(kBlank), T(kBlank), T(kExp),
          T(kBlank), T(kHash), T(kZero)},
         true},
        {"x 0.000E+000 m",
         {L("x "), T(kZero), T(kPoint), T(kZero), T(kZero), T(kZero), T(kExp), T(kZero), T(kZero),
          T(kZero), L(" m")},
         true},
        {"0?#0.00E+0 (a zero fill before the blanks)",
         {T(kZero), T(kBlank), T(kHash), T(kZero), T(kPoint), T(kZero), T(kZero), T(kExp),
          T(kZero)},
         true},
        {"#####0.0E+00%",
         {T(kHash), T(kHash), T(kHash), T(kHash), T(kHash), T(kZero), T(kPoint), T(kZero), T(kExp),
          T(kZero), T(kZero), T(kPercent)},
         true},
        {"#,##0.0E+0 (grouped)",
         {T(kHash), T(kComma), T(kHash), T(kHash), T(kZero), T(kPoint), T(kZero), T(kExp),
          T(kZero)},
         false},
        {"0.0E+0E+0 (two exponents)",
         {T(kZero), T(kPoint), T(kZero), T(kExp), T(kZero), T(kExp), T(kZero)},
         false},
        {"0.0 E+00 (literal before E)",
         {T(kZero), T(kPoint), T(kZero), L(" "), T(kExp), T(kZero), T(kZero)},
         false},
        {".0E+0 (no integer placeholder)", {T(kPoint), T(kZero), T(kExp), T(kZero)}, false},
        {"0.0E+0.0 (point after E)",
         {T(kZero), T(kPoint), T(kZero), T(kExp), T(kZero), T(kPoint), T(kZero)},
         false},
    };
}

using Route = bool (*)(qv::FormatState &);

// Declared ahead because scientificValues starts from this list, while the definition follows it.
std::vector<double> values();

// The scientific route over the whole exponent range: random mantissas of up to nine digits
// from 1E-300 to 1E+300, and the mantissas whose rounding carries into the exponent (9.995,
// 9.9999999, 99.995 ...) at every tenth power, of both signs.
std::vector<double> scientificValues() {
    std::vector<double> v = values();
    // The fixed seed makes each run draw the same values, so a failure can be repeated.
    std::mt19937_64 rng(23);
    // Exponents stop at 300 either way so that the products stay finite and normal: the largest,
    // 999.95 times 1E+300, is about 1E+303. Four draws for each of 601 exponents give 2404 values.
    for (int e = -300; e <= 300; ++e) {
        const double power = std::pow(10.0, e);
        for (int i = 0; i < 4; ++i) {
            // The draw is 0 to 899999999, so the mantissa runs from 1.00000000 to 9.99999999; a
            // draw of 234500000 gives 3.345.
            const double mantissa = 1.0 + double(rng() % 900000000ull) / 100000000.0;
            v.push_back((rng() & 1 ? -mantissa : mantissa) * power);
        }
        if (e % 10 == 0)
            for (double carry : {9.995, 9.9999999, 99.995, 999.95, 0.995, 9.94999, 9.96})
                v.push_back((e & 1 ? -carry : carry) * power);
    }
    // The ends of the double range that the loop does not reach: the smallest subnormal, the
    // smallest normal, the largest finite value and a negative subnormal.
    for (double x : {4.9e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -1e-310})
        v.push_back(x);
    return v;
}

// Gives 42 chosen values and 1500 random ones. Both tests use them, and the total must stay well
// above the 1000 plain calls that compareRoutes demands.
std::vector<double> values() {
    // Mostly zeros of both signs, extreme sizes and values next to a rounding carry: 999999.999 at
    // two decimals becomes 1000000.00, which adds an integer digit and, when grouped, another
    // separator.
    std::vector<double> v = {0.0,    -0.0,       0.5,         0.995,     9.995,       999.995,
                             -999.5, 999999.999, 99.9999999,  1e15,      123456789012.0,
                             1e-7,   -1234.5678, 0.0000001,   1e30,      -1e63,
                             1e70,   0.1,        2.0 / 3.0,   1.000001,  0.12399997,
                             9.99999, 99.99999,  4.99999e-7,  999.9999,  0.049,
                             5.5,    -0.004,     1234567.891, 99999.996, 0.0949999,
                             // Carries of the scientific mantissa into the exponent.
                             9.9999e99, -9.96e-10, 999999.5,  9.995e-100, 5e-324,
                             1.7976931348623157e308, 1e-5,    0.000999951,
                             -129.99999, 999999.995, 9999.5};
    std::mt19937_64 rng(7);
    for (int i = 0; i < 1500; ++i) {
        // Zero to seven decimals, so the scale runs from 1 to 10000000.
        const int decimals = int(rng() % 8);
        uint64_t scale = 1;
        for (int k = 0; k < decimals; ++k) scale *= 10;
        // The result lies from 0 to just under 10000000 with at most that many decimals: at scale
        // 100 a remainder of 123456 gives 1234.56. The remainder stays below 1E+14, which a double
        // holds exactly, so only the division rounds.
        const double x = double(rng() % (10000000ull * scale)) / double(scale);
        v.push_back(rng() & 1 ? -x : x);
    }
    return v;
}

// Stores each program, then runs each value three ways from one prepared call: through
// interpretTokens, through the token walk, and through the route alone to learn whether it
// accepts. The locale is only a label here; the settings must already be in the formatter.
void compareRoutes(Formatter &f, const char *locale, const std::vector<Program> &programs,
                   Route route, int32_t numberOptions, const std::vector<double> &cases) {
    for (const Program &program : programs) {
        // A format is known by the id of its first item, so only the first id is kept.
        int32_t id = -1;
        {
            // Store::format takes an initializer list; add the pieces one by one instead.
            for (const Piece &piece : program.pieces) {
                const int32_t item = f.store.add(piece);
                if (id == -1) id = item;
            }
            // Programs are appended one after another to the same store, and the end item
            // separates this one from the next.
            f.store.end();
        }
        // Counted afresh for each program, and so for each locale and rule set too.
        int plainCalls = 0;
        for (double value : cases) {
            int32_t attribute = 0;
            Prepared general;
            PreparedRequest request{value};
            request.numberOptions = numberOptions;
            // A failed preparation leaves this function, so the remaining values and programs of
            // this call are not compared.
            ASSERT_TRUE(qvtest::prepareCall(general, f, id, request, &attribute));
            // Both copies are taken before anything runs, so that the three runs start from the
            // same state.
            Prepared plain;
            copyPrepared(plain, general);
            // Only the route's answer is wanted from this copy; its output is not compared.
            Prepared probe;
            copyPrepared(probe, general);

            // The route and walkTokens are called directly, so startWalk comes before each of
            // them; interpretTokens receives the state just as it was prepared.
            qv::startWalk(probe.state);
            const bool tookPlain = route(probe.state);
            plainCalls += tookPlain;

            qv::interpretTokens(plain.state);
            qv::startWalk(general.state);
            qv::walkTokens(general.state);
            // The lengths must agree before the texts are compared, since each text is read up to
            // its own length.
            ASSERT_EQ(plain.state.out, general.state.out)
                << program.name << " " << locale << " value " << value;
            EXPECT_EQ(qvtest::utf8(plain.output.data(), plain.state.out),
                      qvtest::utf8(general.output.data(), general.state.out))
                << program.name << " " << locale << " value " << value;
            // Equal text is not enough: the digits held by the two prepared calls are compared as
            // well.
            EXPECT_EQ(plain.digits, general.digits) << program.name << " value " << value;
        }
        // Without this count a route that refused everything would go unnoticed, because the
        // comparison above would then set the walk against itself. The threshold leaves room for
        // values that a plain program hands to the walk.
        if (program.plain) {
            EXPECT_GT(plainCalls, 1000) << program.name << " should take the plain route";
        } else {
            // A single accepted value is a failure here, even if its text happens to be right.
            EXPECT_EQ(plainCalls, 0) << program.name << " must be left to the walk";
        }
    }
}

// One formatter serves both locales, so the en-US pass has to run before the German settings
// replace the ones it was built with.
void compareInBothLocales(const std::vector<Program> &programs, Route route, int32_t numberOptions,
                          const std::vector<double> &cases) {
    Formatter f;
    compareRoutes(f, "en-US", programs, route, numberOptions, cases);
    FMTIntlSettings de;
    // Any field the settings call does not fill is then zero rather than indeterminate.
    std::memset(&de, 0, sizeof de);
    // If the locale cannot be read, the German pass is skipped instead of repeating en-US under
    // the wrong label.
    ASSERT_EQ(QVDALocaleSettings("de-DE", &de), 0);
    f.setSettings(de);
    compareRoutes(f, "de-DE", programs, route, numberOptions, cases);
}

// Both rule sets: the engine's, and the spreadsheet's display (no "0" before the point of a
// value below 1, no padding of the fraction, 15 significant digits).
void compareInBothLocales(const std::vector<Program> &programs, Route route,
                          const std::vector<double> &cases) {
    for (const int32_t options : {0, int32_t(FMT_NUMBER_SPREADSHEET_DISPLAY)}) {
        // compareRoutes does not print the number options, so the trace tells which rule set a
        // failure belongs to.
        SCOPED_TRACE(options ? "spreadsheet display" : "engine rules");
        compareInBothLocales(programs, route, options, cases);
    }
}

// Each pair of program and value is compared four times: two rule sets in two locales.
TEST(PlainNumber, SameTextAsTheTokenWalk) {
    compareInBothLocales(fixedPrograms(), qv::writePlainNumber, values());
}

// Uses the larger list, 4377 values, because the exponent itself has to be covered and not only
// the mantissa.
TEST(PlainScientific, SameTextAsTheTokenWalk) {
    compareInBothLocales(scientificPrograms(), qv::writePlainScientific, scientificValues());
}

// Past exactDigitBound the generated digits are the padding "0"s, for normal and subnormal
// values, integers with and without trailing zeros, and fractions of every size.
TEST(PlainNumber, GeneratedDigitsAreZeroPastTheExactBound) {
    // Includes powers of ten on both sides of the exact ones: 1e22 is exactly representable as a
    // double, 1e23 is not.
    std::vector<double> cases = {1.0,      0.1,      0.5,     1e22,   1e23,        123456789.0,
                                 1e300,    1e-300,   5e-324,  2.2250738585072014e-308,
                                 4.9e-310, 0.3,      2.0 / 3.0, 1234.5678, 9007199254740993.0,
                                 1.5e-10,  1e255,    1e-255,  1.7976931348623157e308};
    std::mt19937_64 rng(11);
    for (int i = 0; i < 2000; ++i) {
        // The mask clears the sign and the lowest exponent bit. The exponent field is then even
        // and cannot be 0x7FF, the pattern of infinities and NaN; a field of 0 still occurs and
        // gives subnormals.
        uint64_t bits = rng() & 0x7FEFFFFFFFFFFFFFull;  // finite, positive
        double x;
        std::memcpy(&x, &bits, sizeof x);
        cases.push_back(x);
    }
    for (double x : cases) {
        int32_t decimalPosition = 0;
        int32_t negative = 0;
        const char *digits = UTecvt(x, qv::kGeneratedDigits, &decimalPosition, &negative);
        // The bound counts digits from the first generated one, so index `bound` is the first that
        // has to be "0".
        const int32_t bound = qv::exactDigitBound(x, decimalPosition);
        // These two checks come first because the bound is used as an index into the digits below.
        ASSERT_GE(bound, 0);
        ASSERT_LE(bound, qv::kGeneratedDigits);
        for (int32_t k = bound; k < qv::kGeneratedDigits; ++k)
            ASSERT_EQ(digits[k], '0') << x << " digit " << k << " bound " << bound;
        // A fraction's exact expansion ends in a "5", so there the bound is tight.
        if (x != std::floor(x) && bound < qv::kGeneratedDigits) {
            // For 0.5 the digits are a "5" and then "0"s, so only a bound of 1 passes: 0 fails the
            // loop above, and 2 would find a "0" here. A bound equal to kGeneratedDigits is left
            // out, since the expansion may be cut there before its last "5".
            EXPECT_EQ(digits[bound - 1], '5') << x << " bound " << bound;
        }
    }
    // Zero has no significant digit at all, so the bound is 0 and there is no last digit to look
    // at.
    EXPECT_EQ(qv::exactDigitBound(0.0, 0), 0);
}

}  // namespace
