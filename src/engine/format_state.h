// The state of one FMTFormatNumber call, shared by its steps: the request as replaced on entry,
// the working copy of the compiled format, the settings, the digit text with its counts, the
// calendar and clock fields, and the token interpreter's cursor.
#ifndef QV_FMT_ENGINE_FORMAT_STATE_H
#define QV_FMT_ENGINE_FORMAT_STATE_H

#include <stdint.h>

#include "core/item_walk.h"
#include "fmt.h"
#include "program_shape.h"

namespace qv {

// Units of the digit text: 256 digits and the point, six units of exponent text, the terminator.
constexpr int kDigitTextUnits = FMT_DIGIT_TEXT_UNITS;
// The common exit cuts every result to this many units.
constexpr uint32_t kMaxResultUnits = 255;
// Sections chained by conditions deeper than this are shown in the General format instead, so
// that a chain which leads back to itself ends.
constexpr int kMaxConditionDepth = 32;
// An output index not yet known (TokenWalk::firstDigit before the first integer digit, intEnd
// before the decimal separator, fillEnd before a placeholder showed its fill).
constexpr uint32_t kNoOutputIndex = UINT32_MAX;
// The longest name a token writes (FMTGetLOString limit of names and boolean texts).
constexpr uint32_t kNameLimit = 30;

// The arguments of FMTFormatNumber.
struct NumberRequest {
    FMTContext *context;
    FMTHandle chunkHandle;
    uint16_t *output;
    uint32_t capacity;
    int32_t formatId;
    double value;
    uint32_t dayOffset;
    int32_t dateOptions;
    int32_t numberOptions;
    int32_t *attribute;
    int32_t *colorOut;
    FMTHandle cacheKey;
    uint16_t *digitBuffer;
    int32_t reserved;
    FMTHandle optionHandle;
};

// What digit generation leaves for the token interpreter.
struct DigitState {
    uint16_t *text;          // digitText: digits, ".", fraction, exponent text, 0 unit
    int32_t length;          // digitLength
    int32_t intDigitCount;   // integer digits (the point's index)
    int32_t fracStart;       // index of the first fraction digit
    int32_t fracDigitCount;  // fraction digits kept
    int32_t expValue;        // exponent shown after "E"; 0 in fixed layout
    int32_t expDigitCount;   // exponent digits written, 1 to 4
    int32_t negative;        // UTecvt reported a negative value
};

// Calendar and clock fields of a date or time value; all 0 until decomposed.
struct DateFields {
    int32_t day;
    int32_t month;
    int32_t year;
    int32_t weekday;  // 0 Monday .. 6 Sunday
    int32_t hours;
    int32_t minutes;
    int32_t seconds;
    int32_t hundredths;
    // The fraction of a second the format shows: ticks of 10^-fractionPlaces seconds.
    int32_t fractionPlaces;
    int32_t secondFraction;
    // Elapsed-time formats: the whole seconds of the duration (its magnitude, 64 bits), and for
    // a negative duration the minus sign that the first elapsed field writes.
    int64_t elapsedSeconds;
    bool elapsedSignPending;
};

// The token interpreter's cursor, remaining counts and marks.
struct TokenWalk {
    int32_t token;       // index of the token being interpreted
    int32_t read;        // read position in the digit text
    int32_t intPlaceholdersLeft;
    int32_t fracPlaceholdersLeft;
    int32_t expPlaceholdersLeft;
    int32_t intDigitsLeft;
    int32_t fracDigitsLeft;
    int32_t expDigitsLeft;
    int32_t intPlaceholdersAtStart;
    uint32_t start;       // output index where the walk began; carries stop there
    uint32_t limit;       // write bound: no unit at or past this index, max(capacity, 256) + 32
    uint32_t groupStart;  // output index of the first digit that grouping saw
    uint32_t groupEnd;    // output index where the grouped digits ended
    uint32_t firstDigit;  // output index of the first digit an integer placeholder wrote
    uint32_t fillEnd;     // output index after the last fill an integer placeholder showed
                          // (where a "#" stood); kNoOutputIndex when none showed one
    uint16_t lastFill;    // that fill: "0", a blank, or 0 for "#"
    uint32_t currencyEnd;  // output index after the last currency text; kNoOutputIndex before
    uint32_t intEnd;      // output index of the decimal separator; kNoOutputIndex before it
    bool inInteger;       // integer-part mark
    bool inExponent;      // exponent mark
    bool groupPending;    // grouping mark
    bool grouped;         // the integer part in the output has been grouped
};

// What the engine learns once from a compiled record, kept beside it in the cache: the shape of
// its program and whether its tokens read the digit text.
struct FormatFacts {
    ProgramShape shape;
    bool readsDigits;
};

struct FormatState {
    NumberRequest req;  // as replaced on entry (context words, reserved)
    int depth;          // sections entered through conditions so far
    int32_t *itemsLeft;  // item reads the whole call may still make (shared by nested sections)
    FMTCompiledFormat format;  // working copy; tokens beyond tokenCount mean nothing
    FormatFacts facts;         // learned from format (not from the working copy's changes)
    FMTIntlSettings settings;  // zeroed on entry, fetched by digit generation
    DigitState digits;
    DateFields date;
    TokenWalk walk;
    uint32_t out;  // units written to req.output
};

// The call shows the spreadsheet's display instead of the engine's rules
// (FMT_NUMBER_SPREADSHEET_DISPLAY).
inline bool spreadsheetDisplay(const FormatState &s) {
    return (s.req.numberOptions & FMT_NUMBER_SPREADSHEET_DISPLAY) != 0;
}

}  // namespace qv

#endif
