// A condition of a stored format: an operator that compares the signed value with a bound, and
// the section that the value goes to, passed on as itself or as its absolute value, when the
// comparison holds.  The format-code compiler chooses sections for its callers by the same
// comparison, so the two can never disagree on which section a value goes to.
#ifndef QV_FMT_CORE_CONDITION_H
#define QV_FMT_CORE_CONDITION_H

#include <stdint.h>

#include "fmt.h"

namespace qv {

struct Condition {
    int32_t op;         // FMT_COND_*; FMT_COND_NEVER when the bound cannot be read
    double bound;       // 0 for the operators that read none
    bool passSigned;    // the value itself is passed on, not its absolute value
    bool inlineTarget;  // the target follows in the same run of items, else in the tag table
    int32_t key;        // the target's marker value or tag key
};

// Does `op` hold for the signed value against the bound?  Unknown operators never hold.
inline bool conditionHolds(int32_t op, double value, double bound) {
    switch (op) {
        case FMT_COND_LESS: return value < bound;
        case FMT_COND_GREATER: return value > bound;
        case FMT_COND_EQUAL: return value == bound;
        case FMT_COND_LESS_EQUAL: return value <= bound;
        case FMT_COND_GREATER_EQUAL: return value >= bound;
        case FMT_COND_NOT_EQUAL: return value != bound;
        case FMT_COND_ALWAYS: return true;
        default: return false;  // FMT_COND_NEVER and anything else
    }
}

// Whether the section a condition chooses gets the signed value.  Under the spreadsheet's
// display a section chosen by "<" or "<=" shows a negative value without its minus sign, as
// the section of negative values does (the spreadsheet takes such a section for one written
// for values below its bound); the other operators keep the sign the condition asks for.
inline bool passesSigned(int32_t op, bool passSigned, bool spreadsheetDisplay) {
    const bool below = op == FMT_COND_LESS || op == FMT_COND_LESS_EQUAL;
    return passSigned && !(spreadsheetDisplay && below);
}

// The value a condition hands on: the value itself, or its absolute value.
inline double passedValue(bool passSigned, double value) {
    return passSigned ? value : (value < 0 ? -value : value);
}

}  // namespace qv

#endif
