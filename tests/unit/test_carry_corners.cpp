// A value that rounds up shows the text of the value it rounds to, under both rule sets: the
// carry corners where text, fills, currency digits or blanks meet the rounding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using qvtest::Call;
using qvtest::Formatter;
using qvtest::L;
using qvtest::Piece;
using qvtest::T;

constexpr int32_t Z = FMT_TOKEN_DIGIT_ZERO;      // 0
constexpr int32_t H = FMT_TOKEN_DIGIT_OPTIONAL;  // #
constexpr int32_t Q = FMT_TOKEN_DIGIT_SPACE;     // ?
constexpr int32_t P = FMT_TOKEN_DECIMAL_POINT;
constexpr int32_t G = FMT_TOKEN_THOUSANDS;
constexpr int32_t E = FMT_TOKEN_EXPONENT;
constexpr int32_t C = FMT_TOKEN_CURRENCY;

struct Corner {
    const char *what;
    std::vector<Piece> pieces;
    double value;    // rounds up where the text ends
    double rounded;  // the value it rounds to
    const char *text;
    char thousandSep;
    const char *currency;
    // The text under the spreadsheet's display where its layout differs, or null.
    const char *sheetText = nullptr;
    // The spreadsheet's display rounds this value down to its shown digits before layout.
    bool sheetRoundsDown = false;
};

// Settings: decimal ".", the corner's thousands separator and currency text.
FMTIntlSettings settingsOf(const Formatter &f, const Corner &c) {
    FMTIntlSettings s = f.settings();
    s.decimalSep = '.';
    s.thousandSep = c.thousandSep;
    std::memset(s.currency, 0, sizeof s.currency);
    std::memcpy(s.currency, c.currency, std::strlen(c.currency));
    return s;
}

const std::vector<Corner> kCorners = {
    // A scientific mantissa that collapses to one digit keeps the text and fills of the
    // placeholders in front of that digit.
    {"text between integer digits", {T(H), L("x"), T(H), T(Z), T(P), T(Z), T(E), T(Z)}, 999.96,
     1000, "x1.0E+03", ',', "$"},
    {"text between integer digits, negative",
     {T(H), L("x"), T(H), T(Z), T(P), T(Z), T(E), T(Z)}, -999.96, -1000, "-x1.0E+03", ',', "$"},
    {"blank fills of the mantissa", {T(Q), T(Q), T(Z), T(P), T(Z), T(E), T(Z)}, 999.96, 1000,
     "  1.0E+03", ',', "$"},
    {"zero fills and text", {T(Z), L("x"), T(Z), T(Z), T(P), T(Z), T(E), T(Z)}, 999.96, 1000,
     "0x01.0E+03", ',', "$"},
    {"grouped zero fills", {T(Z), T(G), T(Z), T(Z), T(Z), T(P), T(Z), T(E), T(Z)}, 9999.96,
     10000, "0,001.0E+04", ',', "$"},
    {"grouped mantissa", {T(H), T(G), T(H), T(H), T(Z), T(P), T(Z), T(E), T(Z)}, 9999.96,
     10000, "1.0E+04", ',', "$"},
    // No digit of the mantissa was written: the text in front stays, and the mantissa rounds to
    // the next power of ten, which shows no digit either.  The spreadsheet's display rounds it
    // to one digit first (9E+02), so nothing carries there.
    {"no mantissa digit before the carry", {L("0"), T(E), T(Z)}, 906.882, 1000, "0E+03", ',',
     "$", "0E+02", true},
    {"no mantissa digit, nothing in front", {T(E), T(Z)}, -9.6, -10, "-E+01", ',', "$"},
    // Digits of the currency text are not the number's: neither grouped nor carried into.
    {"currency digits before a grouped number", {T(C), T(H), T(G), T(H), T(H), T(Z), T(P),
     T(Z), T(Z)}, 999.996, 1000, "USD123451,000.00", ',', "USD12345"},
    {"currency digits, no carry", {T(C), T(H), T(G), T(H), T(H), T(Z), T(P), T(Z), T(Z)},
     1234.5, 1234.5, "USD123451,234.50", ',', "USD12345"},
    // A "?" blank that the carry reaches shows the new digit, whatever the separator.
    {"blank equal to the separator", {T(Z), T(Q), T(G), T(Q), T(Z), T(P), T(Q), T(Z), T(Z)},
     99.99999, 100, "0 100.000", ' ', "$", "0 100. 00"},
    {"blank beside a comma separator",
     {T(Z), T(Q), T(G), T(Q), T(Z), T(P), T(Q), T(Z), T(Z)}, 99.99999, 100, "0,100.000", ',',
     "$", "0,100. 00"},
    {"blank fill in front", {T(Q), T(Q), T(Z)}, 9.5, 10, " 10", ',', "$"},
    {"blank fill behind a zero fill", {T(Z), T(Q), T(Z)}, 9.5, 10, "010", ',', "$"},
    {"blank fill in front of grouped digits", {T(Q), T(G), T(Q), T(Q), T(Z)}, 999.5, 1000,
     "1,000", ',', "$"},
    {"text between a blank fill and the digits", {T(Z), T(Q), L("x"), T(Z)}, 9.5, 10, "01x0",
     ',', "$"},
    // Where a "#" showed nothing the carried digit goes, before the text that followed it.
    {"text after an empty placeholder", {T(H), L("x"), T(Z)}, 9.5, 10, "1x0", ',', "$"},
    {"zero fill, empty placeholder", {T(Z), T(H), T(H), T(Z), T(P), L("$")}, -9.935, -10,
     "-010.$", ',', "$"},
};

TEST(CarryCorners, RoundedUpShowsTheRoundedValue) {
    for (const int32_t options : {0, int32_t(FMT_NUMBER_SPREADSHEET_DISPLAY)}) {
        Formatter f;
        Call call;
        call.numberOptions = options;
        for (const Corner &c : kCorners) {
            f.setSettings(settingsOf(f, c));
            const int32_t id = f.store.format(c.pieces);
            const char *text = options != 0 && c.sheetText ? c.sheetText : c.text;
            EXPECT_EQ(f.format(id, c.value, call).text, text)
                << c.what << ", value " << c.value << ", options " << options;
            if (options != 0 && c.sheetRoundsDown) continue;
            EXPECT_EQ(f.format(id, c.rounded, call).text, text)
                << c.what << ", rounded " << c.rounded << ", options " << options;
        }
    }
}

}  // namespace
