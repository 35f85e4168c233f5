// UTF-8 decoding with columns, and the split of a code into its sections.
#include "code_text.h"

#include <cstdio>

#include "format_code.h"

namespace qv::formatcode {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;

}  // namespace

std::vector<Char> decodeUtf8(std::string_view code) {
    std::vector<Char> out;
    out.reserve(code.size());
    int32_t column = 1;
    for (size_t i = 0; i < code.size(); ++column) {
        unsigned char b = static_cast<unsigned char>(code[i]);
        char32_t cp;
        int extra;
        char32_t least;  // the smallest code point of this length: shorter forms are refused
        if (b < 0x80) { cp = b; extra = 0; least = 0; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; least = 0x80; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; least = 0x800; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; least = 0x10000; }
        else throw CodeError(column, "malformed UTF-8");
        if (i + size_t(extra) >= code.size()) throw CodeError(column, "malformed UTF-8");
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(code[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) throw CodeError(column, "malformed UTF-8");
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < least || cp > kMaxCodePoint || (cp >= kSurrogateFirst && cp <= kSurrogateLast))
            throw CodeError(column, "malformed UTF-8");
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
        i += size_t(extra) + 1;
    }
    return out;
}

std::vector<SectionText> splitSections(const std::vector<Char> &chars) {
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
                i = close;
                continue;
            }
            case '[': {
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
                if (i + 1 < chars.size()) current.chars.push_back(chars[++i]);
                continue;
            case ';':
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
    for (const Char &c : chars) {
        char32_t cp = c.cp;
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

void appendUtf16(std::u16string &out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(char16_t(cp));
    }
}

}  // namespace qv::formatcode
