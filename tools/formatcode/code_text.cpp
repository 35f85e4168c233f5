// UTF-8 decoding with columns, and the split of a code into its sections.
#include "code_text.h"

#include <cstdio>

#include "common/utf8.h"
#include "format_code.h"

namespace qv::formatcode {

namespace {

// Turns a code's bytes into characters that each carry their column, then cuts them into sections.
// Decoding comes first, so later stages can report an error at the right column however far a
// character has moved. The split keeps quotes, brackets and escapes in the text, and the element
// reader relies on it: it looks for a closing quote or bracket without checking for the end.
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;

}  // namespace

std::vector<Char> decodeUtf8(std::string_view code) {
    std::vector<Char> out;
    out.reserve(code.size());
    int32_t column = 1;
    // The column grows by one per character while i grows by its bytes, so in "é0" the 0 is at
    // byte 2 and column 2. A length of 0 throws, so i moves forward on every pass.
    for (size_t i = 0; i < code.size(); ++column) {
        char32_t cp;
        size_t length = tools::readUtf8(code.data() + i, code.size() - i, &cp);
        if (length == 0) throw CodeError(column, "malformed UTF-8");
        // A 0 unit would end the engine's text early; other control characters would reach the
        // output as they are (a newline splits one value's line in two, an escape drives the
        // terminal), quoted or not.
        if (cp == 0) throw CodeError(column, "a NUL character");
        if (cp < kFirstPrintable || cp == kDelete) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", unsigned(cp));
            throw CodeError(column, std::string("a control character (") + name + ")");
        }
        out.push_back(Char{cp, column});
        i += length;
    }
    return out;
}

std::vector<SectionText> splitSections(const std::vector<Char> &chars) {
    // Starting with one section makes an empty code a single empty section, and "0;" two, the
    // second empty with column 3.
    std::vector<SectionText> sections(1);
    sections[0].column = 1;
    for (size_t i = 0; i < chars.size(); ++i) {
        const Char &c = chars[i];
        SectionText &current = sections.back();
        switch (c.cp) {
            case '"': {
                size_t close = i + 1;
                while (close < chars.size() && chars[close].cp != '"') ++close;
                if (close == chars.size()) throw CodeError(c.column, "a quote that is not closed");
                current.chars.insert(current.chars.end(), chars.begin() + long(i),
                                     chars.begin() + long(close) + 1);
                // The loop's own ++i then steps past the closing quote.
                i = close;
                continue;
            }
            case '[': {
                // Only "]" ends a bracket, so a quote or a ";" inside one is plain text.
                size_t close = i + 1;
                while (close < chars.size() && chars[close].cp != ']') ++close;
                if (close == chars.size())
                    throw CodeError(c.column, "a bracket that is not closed");
                current.chars.insert(current.chars.end(), chars.begin() + long(i),
                                     chars.begin() + long(close) + 1);
                i = close;
                continue;
            }
            case '\\': case '_': case '*':
                // The character after these belongs to them, even a ";".
                current.chars.push_back(c);
                // Taking the pair together keeps \" from opening a quote. An escape that ends the
                // code is kept alone, and the element reader refuses it.
                if (i + 1 < chars.size()) current.chars.push_back(chars[++i]);
                continue;
            case ';':
                // Tested before the push, so the error points at the ";" that would open the
                // section too many.
                if (sections.size() == kMaxSections)
                    throw CodeError(c.column, "a fifth section (at most four: positive, "
                                              "negative, zero, text)");
                sections.push_back(SectionText{{}, c.column + 1});
                continue;
            default:
                current.chars.push_back(c);
        }
    }
    return sections;
}

std::string toUtf8(const std::vector<Char> &chars) {
    std::string out;
    for (const Char &c : chars) tools::appendUtf8(out, c.cp);
    return out;
}

}  // namespace qv::formatcode
