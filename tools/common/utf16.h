// UTF-16 for the tools: the surrogate ranges, a pair made one code point, and a code point
// made units.  The library's text is UTF-16 in 16-bit units.
#ifndef QV_TOOLS_COMMON_UTF16_H
#define QV_TOOLS_COMMON_UTF16_H

namespace qv::tools {

constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateEnd = 0xE000;  // one past the last low surrogate
// The first code point beyond the 16-bit units, which takes a pair.
constexpr char32_t kFirstPairedCodePoint = 0x10000;
constexpr int kBitsPerSurrogate = 10;
constexpr char32_t kSurrogateBitsMask = (1u << kBitsPerSurrogate) - 1;

constexpr bool isHighSurrogate(char32_t c) {
    return c >= kHighSurrogateFirst && c < kLowSurrogateFirst;
}
constexpr bool isLowSurrogate(char32_t c) { return c >= kLowSurrogateFirst && c < kSurrogateEnd; }
constexpr bool isSurrogate(char32_t c) { return c >= kHighSurrogateFirst && c < kSurrogateEnd; }

// The code point of a high and a low surrogate.
constexpr char32_t combineSurrogates(char32_t high, char32_t low) {
    return kFirstPairedCodePoint + ((high - kHighSurrogateFirst) << kBitsPerSurrogate) +
           (low - kLowSurrogateFirst);
}

// Appends code point `cp` (not a surrogate, at most U+10FFFF) to `out` as one unit or a pair;
// `Units` is any container of 16-bit units with push_back (std::u16string, std::vector).
template <class Units>
void appendUtf16(Units &out, char32_t cp) {
    using Unit = typename Units::value_type;
    if (cp >= kFirstPairedCodePoint) {
        cp -= kFirstPairedCodePoint;
        out.push_back(Unit(kHighSurrogateFirst + (cp >> kBitsPerSurrogate)));
        out.push_back(Unit(kLowSurrogateFirst + (cp & kSurrogateBitsMask)));
    } else {
        out.push_back(Unit(cp));
    }
}

}  // namespace qv::tools

#endif
