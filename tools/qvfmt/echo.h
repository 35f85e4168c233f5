// What qvfmt shows on standard error of the text it was given (a value, a format code, an
// argument).  Control characters and bytes that are not UTF-8 become escapes, so that nothing
// read from the command line or the input can move the cursor or drive the terminal, and a long
// text is cut to a readable length at a character boundary.
#ifndef QV_QVFMT_ECHO_H
#define QV_QVFMT_ECHO_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvfmt {

// The most characters of an echoed text that a message shows (an escape counts as its own
// characters), "..." marking what was cut.
constexpr size_t kEchoCharacters = 60;

// `text` as a message shows it: U+0000 to U+001F and U+007F as "\xHH", U+0080 to U+009F as
// "\u00HH", each byte of malformed UTF-8 as "\xHH", the rest as it is; at most kEchoCharacters,
// then "...".
std::string echo(const char *text, size_t length);

// The format code as echo shows it, on one line, and below it a caret under its 1-based
// character `column` (none when the column is 0).  A long code is shown as the part around the
// column, with "..." on the sides that were cut.  Both lines start with `indent`.
std::string echoWithCaret(const std::string &code, int32_t column, const char *indent);

}  // namespace qvfmt

#endif
