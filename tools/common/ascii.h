// ASCII letters in either case, without the C library's locale: format codes spell their words
// (General, AM/PM, [Red], [$-x-sysdate]) in ASCII, and any case means the same.
#ifndef QV_TOOLS_COMMON_ASCII_H
#define QV_TOOLS_COMMON_ASCII_H

#include <cstddef>
#include <string_view>

namespace qv::tools {

constexpr char32_t toLowerAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

constexpr bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (toLowerAscii(char32_t(a[i])) != toLowerAscii(char32_t(b[i]))) return false;
    return true;
}

}  // namespace qv::tools

#endif
