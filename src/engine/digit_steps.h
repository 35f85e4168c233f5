// The steps of digit generation: laying the generated digits out as the digit text, cleaning the
// representation noise out of its fraction, the exponent text, and the General text.  Step
// numbers are those of the pipeline in docs/engine.md.
#ifndef QV_FMT_ENGINE_DIGIT_STEPS_H
#define QV_FMT_ENGINE_DIGIT_STEPS_H

#include "format_state.h"

namespace qv {

// Digits asked of UTecvt: every digit the 256-unit layout can show.
constexpr int32_t kGeneratedDigits = 255;
// The layout of step 6 fills at most this many units (the last one has index 255).
constexpr int32_t kLayoutUnits = 256;
// The trailing-zero trim starts here: the unit at index 255 is never the last one kept.
constexpr int32_t kTrimStart = 254;
// Integer digits kept in fixed layout.  Values from 1E+256 up have more; see layOutFixed.
constexpr int32_t kMaxFixedIntDigits = 256;
// The most units the digit text holds before its terminator.
constexpr int32_t kDigitTextMaxLength = kDigitTextUnits - 1;
// Noise clean-up: fractions of up to kNoiseMinFraction digits are taken as they stand, and
// kNoiseRun equal "0"s or "9"s in a row, from the second fraction digit on, are noise.
constexpr int32_t kNoiseMinFraction = 5;
constexpr int32_t kNoiseRun = 4;
// The General format switches to scientific layout beyond this decimal position either way.
constexpr int32_t kGeneralFixedRange = 19;

// The digits of one UTecvt call and what the layout needs to know about them.
struct GeneratedDigits {
    const char *digits;       // kGeneratedDigits ASCII digits
    int32_t significant;      // digits up to the last one that is not "0"; 0 for the value 0
    int32_t decimalPosition;  // value = 0.d1d2... * 10^decimalPosition (after the percent shift)
};

// How many generated digits can differ from "0": the value's exact decimal digits end there (at
// most kGeneratedDigits; 0 for the value 0).
int32_t exactDigitBound(double value, int32_t decimalPosition);

// The spreadsheet's display shows at most this many significant digits: the value is rounded to
// them before anything else, and the digits after the 15th show as "0".
constexpr int32_t kShownSignificantDigits = 15;

// The room of ShownDigits: the digits and as many "0"s again, so that a block of 16 read from
// any digit on stays within it.
constexpr int32_t kShownDigitRoom = 32;

// The digits the spreadsheet's display works from: the value's first digits, rounded half up,
// and "0" from `significant` to the end of the room.
struct ShownDigits {
    alignas(16) char digits[kShownDigitRoom];
    int32_t significant;      // digits up to the last one that is not "0"; 0 for the value 0
    int32_t decimalPosition;  // value = 0.d1d2... * 10^decimalPosition

    GeneratedDigits generated() const { return {digits, significant, decimalPosition}; }
};

// The first kShownSignificantDigits of UTecvt's digits, rounded half up at the next one.
ShownDigits shownDigits(const char *generated, int32_t decimalPosition);
// The same for a value whose digits were not generated yet (from kGeneratedDigits of them, as
// digit generation has them, so that every route rounds a value alike).
ShownDigits shownDigitsOf(double value);

// Rounds half up to the first `keep` digits (at most kShownSignificantDigits; none or fewer
// round to 0 or to a "1" one place up).  A carry out of the first digit gives "1" with the
// decimal position one higher.
void roundShownDigits(ShownDigits &d, int32_t keep);

// Step 6: the digit text in fixed or scientific layout, cut and trimmed; sets
// intDigitCount, fracStart, fracDigitCount, expValue and leaves the end in s.digits.length.
// Under the spreadsheet's display the fixed layout writes no "0" for an integer part of 0 and
// does not pad the fraction to the placeholders, and the scientific layout keeps no "0" for a
// mantissa without fraction digits (the placeholders show their own fills).
void layOutFixed(FormatState &s, const GeneratedDigits &g);
void layOutScientific(FormatState &s, const GeneratedDigits &g);

// The mantissa group of the fixed layout for cleanNoise: it has no exponent to raise.
constexpr int32_t kFixedLayout = 0;

// Step 7: drops the noise of the binary representation from the fraction.  `mantissaGroup` is
// the scientific layout's scientificGroup (the exponent a multiple of it, the mantissa 1 to that
// many integer digits), or kFixedLayout.
void cleanNoise(DigitState &d, int32_t mantissaGroup);

// Step 6 under the spreadsheet's display, for a value of fewer than 10^16 (there is no noise
// to clean): the text and counts of layOutFixed.  Returns false, for layOutFixed to do the
// work, when the value is larger or below 10^-16.
bool layOutShownFixed(FormatState &s, const ShownDigits &d);

// The same for the scientific layout, when the grouping puts at most 16 digits before the
// point: the text and counts of layOutScientific.  Returns false, for layOutScientific to do
// the work, when it puts more.
bool layOutShownScientific(FormatState &s, const ShownDigits &d);

// Steps 6 and 7 at once for the fixed layout of a value whose digits need no bound of the digit
// text (integer digits among the generated ones, the last significant digit before the trim's
// start) and whose fraction is not 0.9999...: the same text and counts as layOutFixed and
// cleanNoise.  Returns false, for the two steps to do the work, when it does not apply.
bool layOutFixedClean(FormatState &s, const GeneratedDigits &g);

// The noise clean-up of a fraction of `length` digits that stand in a row at `fraction`: the
// digits it keeps, and whether a run of "9"s raises the last of them.  Returns false for a
// fraction of "9"s after a first "9", whose clean-up carries into the integer part.
bool cleanGeneratedFraction(const char *fraction, int32_t length, int32_t *kept, bool *roundUp);

// The same for the scientific layout: layOutScientific and cleanNoise at once, when the digits
// need no bound of the digit text and the fraction is not 0.9999....
bool layOutScientificClean(FormatState &s, const GeneratedDigits &g);

// The k of the scientific layout: its exponent is a multiple of k and its mantissa has 1 to k
// integer digits (k is the integer-placeholder count, at least 1).
int32_t scientificGroup(int32_t intPlaceholders);

// How many more digits the scientific layout puts in front of the point, so that the exponent
// becomes a multiple of the integer-placeholder count.
int32_t scientificShift(int32_t exponent, int32_t intPlaceholders);

// Step 8: the exponent text after the digits, the terminator and digitLength.
void appendExponentText(FormatState &s);

// Step 10: the General text in the output; returns the units written.
int32_t writeGeneralText(FormatState &s);

// Steps 4 to 10 at once for the General format alone (no other token reads the digit text) and
// a value of one or more in fixed layout: the General text written from the generated digits.
// Returns false, for the steps to do the work one by one, when it does not apply.
bool writeGeneralFromDigits(FormatState &s, const GeneratedDigits &g, int32_t *written);

// Step 10 under the spreadsheet's display: the General text of a standard-width column, from
// the value's digits rounded to kShownSignificantDigits; returns the units written.
int32_t writeSheetGeneralText(FormatState &s, const ShownDigits &d);

}  // namespace qv

#endif
