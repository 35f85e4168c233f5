// The code as characters with their columns, and its split into sections.
#ifndef QV_TOOLS_CODE_TEXT_H
#define QV_TOOLS_CODE_TEXT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::formatcode {

struct Char {
    char32_t cp;
    int32_t column;  // 1-based, counted in characters
};

// The characters of one section, and the column where it starts.
struct SectionText {
    std::vector<Char> chars;
    int32_t column;
};

// Decodes UTF-8; throws CodeError at the column of a malformed sequence or a control character.
std::vector<Char> decodeUtf8(std::string_view code);

// Splits at the ";" that stand outside quotes, brackets and escapes; throws CodeError for a fifth
// section, an unclosed quote or bracket.
std::vector<SectionText> splitSections(const std::vector<Char> &chars);

// The characters as UTF-8 again, for messages.
std::string toUtf8(const std::vector<Char> &chars);

}  // namespace qv::formatcode

#endif
