// The values of qvfmt's lines: most are plain decimals such as "-329554.48857", which the short
// decimal reader converts exactly and at once; everything else (blanks around the value, dates,
// times, long or unusual numbers, mistakes) goes through the full parser, which decides and
// words what the value is.  Both give the same double for every text the short reader takes.
#ifndef QV_QVFMT_VALUE_READER_H
#define QV_QVFMT_VALUE_READER_H

#include <cstddef>

#include "common/values.h"
#include "qvsheet/short_decimal.h"

namespace qvfmt {

// As qv::tools::parseValue: nullptr and the serial number or number in *value, or what is
// wrong with the text.
inline const char *readValue(const char *text, size_t length, qv::tools::DateSystem system,
                             double *value) {
    const char *p = text, *end = text + length;
    if (end != p && end[-1] == '\r') --end;  // a CRLF line
    // The short reader takes no "+"; one before a digit or a point is dropped, as the full
    // parser drops it before converting ("+-1" stays the full parser's to refuse).
    if (end - p >= 2 && *p == '+' && p[1] != '-') ++p;
    double v;
    if (qvsheet::readShortDecimal(p, end, &v)) {
        *value = v + 0.0;  // -0 is shown as 0
        return nullptr;
    }
    return qv::tools::parseValue(text, length, system, value);
}

}  // namespace qvfmt

#endif
