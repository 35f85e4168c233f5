// Formatted printing into a working text of fixed size: the text is cut to fit and always
// terminated.  Cutting is the intended outcome for fields whose numbers are wider than their
// text, so the result is not reported.
#ifndef QV_FMT_FIXED_BOUNDED_PRINT_H
#define QV_FMT_FIXED_BOUNDED_PRINT_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace qv {

__attribute__((format(printf, 3, 4))) inline void printBounded(char *text, size_t size,
                                                               const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, size, format, args);
    va_end(args);
}

}  // namespace qv

#endif
