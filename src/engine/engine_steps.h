// The steps of FMTFormatNumber, each a function of its own over the shared FormatState.
#ifndef QV_FMT_ENGINE_STEPS_H
#define QV_FMT_ENGINE_STEPS_H

#include "core/condition.h"
#include "format_state.h"

namespace qv {

// The whole engine for one request; `depth` counts the sections entered through conditions and
// `itemsLeft` is the item budget the call shares with them.
int32_t formatNumber(const NumberRequest &request, int depth, int32_t *itemsLeft);

// Fills s.format and s.facts from the built-in General record, the cache or the stored items,
// entering the section that the first condition holding for the value names (s.req and s.depth
// then describe that section).  Returns true when a failed walk left an empty text: the call is
// finished, with *result 0.
bool obtainCompiledFormat(FormatState &s, int32_t *result);

// A condition item (its four words) as the compile walk meets it; `nextId` is the id of the
// item after it, which holds the bound.  The operator is FMT_COND_NEVER when the bound cannot be
// read.
Condition readCondition(const FormatState &s, const int32_t item[4], int32_t nextId);

// The first item of the section a condition names (-1 when none is found): the inline marker
// from `nextId` on, or the tag record of its key.  The search takes from `itemsLeft`.
int32_t findConditionTarget(const FormatState &s, const Condition &c, int32_t nextId,
                            int32_t &itemsLeft);

// Whether any token of the compiled format reads the digit text; digits are generated only then.
bool readsDigitText(const FMTCompiledFormat &f);

// Digit generation and the General format.  Returns true when the General text is the finished
// result; *result then holds the units written (no common exit).
bool generateDigits(FormatState &s, int32_t *result);

// Fetches the international settings: the option handle first, else the context's callback.
void fetchIntlSettings(FormatState &s);

// Serial date and time decomposition.  Returns true when an error text ended the call, with
// *result its length (no common exit).
bool decomposeSerialDate(FormatState &s, int32_t *result);

// The token interpreter: writes the text from s.out on and leaves s.out after it.
void interpretTokens(FormatState &s);

// One date or time token (codes 288 to 316, and this library's 320 to 340) at s.out; advances
// s.out, not the token index.
void writeDateToken(FormatState &s, uint32_t code);

// The settings' long date or long time (option FMT_OPTION_LONG_DATE or FMT_OPTION_LONG_TIME), a
// pattern of date and time codes, through the date and time tokens at s.out.
void writeSettingsPattern(FormatState &s, int32_t optionId);

// The fraction route: the whole text, from s.out on.
void formatFraction(FormatState &s);

}  // namespace qv

#endif
