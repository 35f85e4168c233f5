/*
 * Maps a number format id to its fixed format code by plain array lookup. Ids past the table and
 * the empty entries inside it both come back as nullptr, so a caller has one case to test.
 */
#include "builtin_formats.h"

namespace qvsheet {

namespace {

// Position is the id, so the nullptr runs must stay for "#,##0_);\(#,##0\)" to land on 37. The \?
// escapes keep two question marks from starting a trigraph.
constexpr uint32_t kBuiltinCount = 50;

// Indexed by id; the currency formats 5 to 8 and 42 and 44 carry the en-US dollar sign.
constexpr const char *kBuiltin[kBuiltinCount] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "\"$\"#,##0_);\\(\"$\"#,##0\\)",
    "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)",
    "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)",
    "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)",
    "0%",
    "0.00%",
    "0.00E+00",
    "# ?/?",
    "# ?\?/?\?",
    "m/d/yy",
    "d-mmm-yy",
    "d-mmm",
    "mmm-yy",
    "h:mm AM/PM",
    "h:mm:ss AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yy h:mm",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 23 to 29
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 30 to 36
    "#,##0_);\\(#,##0\\)",
    "#,##0_);[Red]\\(#,##0\\)",
    "#,##0.00_);\\(#,##0.00\\)",
    "#,##0.00_);[Red]\\(#,##0.00\\)",
    "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)",
    "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)",
    "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"?\?_);_(@_)",
    "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"?\?_);_(@_)",
    "mm:ss",
    "[h]:mm:ss",
    "mm:ss.0",
    "##0.0E+0",
    "@",
};

}  // namespace

const char *builtinFormatCode(uint32_t id) { return id < kBuiltinCount ? kBuiltin[id] : nullptr; }

}  // namespace qvsheet
