// Reads a section's characters into elements.  What a character means here does not yet depend
// on the kind of section: "/" and ":" stay separators until the section is known to be a date.
#include <string>

#include "common/ascii.h"
#include "common/utf16.h"
#include "elements.h"
#include "format_code.h"

namespace qv::formatcode {

namespace {

using tools::toLowerAscii;

// The letters of date and time codes: day, month or minute, year, hour, second, and the era
// codes (era, year of the era, Buddhist year).
bool isDateLetter(char32_t c) {
    c = toLowerAscii(c);
    return c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's' || c == 'g' || c == 'e' ||
           c == 'b';
}

// Characters that show as themselves without quotes.
bool showsAsItself(char32_t c) {
    switch (c) {
        case '$': case '-': case '+': case '(': case ')': case '!': case '^': case '&':
        case '\'': case '~': case '{': case '}': case '<': case '>': case '=': case ' ':
            return true;
        default:
            return c >= 0x80;  // no token is spelled outside ASCII
    }
}

std::string quoted(char32_t c) {
    std::string s = "'";
    s += toUtf8({Char{c, 0}});
    return s + "'";
}

class Reader {
public:
    Reader(const SectionText &s, uint16_t fillMarker) : c_(s.chars), fillMarker_(fillMarker) {}

    std::vector<Element> read() {
        while (i_ < c_.size()) step();
        return std::move(out_);
    }

private:
    const std::vector<Char> &c_;
    const uint16_t fillMarker_;
    size_t i_ = 0;
    std::vector<Element> out_;

    // Does the text from i_ on start with `word` (ASCII, any case)?
    bool startsWith(const char *word) const {
        size_t k = 0;
        for (; word[k]; ++k)
            if (i_ + k >= c_.size() || toLowerAscii(c_[i_ + k].cp) != char32_t(word[k]))
                return false;
        return true;
    }

    void literal(int32_t column, char32_t cp) {
        Element e{ElementKind::Literal, column, {}};
        tools::appendUtf16(e.text, cp);
        out_.push_back(std::move(e));
    }

    void simple(ElementKind kind, int32_t column, char32_t ch = 0) {
        Element e{kind, column, {}};
        e.ch = ch;
        out_.push_back(std::move(e));
    }

    // The character after a "\", "_" or "*".
    const Char &follower(const char *what) {
        if (i_ + 1 >= c_.size())
            throw CodeError(c_[i_].column, std::string(what) + " at the end of the section");
        return c_[++i_];
    }

    void step() {
        const Char &c = c_[i_];
        char32_t cp = c.cp;
        switch (cp) {
            case '"': {
                Element e{ElementKind::Literal, c.column, {}};
                for (++i_; c_[i_].cp != '"'; ++i_) tools::appendUtf16(e.text, c_[i_].cp);
                if (!e.text.empty()) out_.push_back(std::move(e));
                break;
            }
            case '\\':
                literal(c.column, follower("a backslash").cp);
                break;
            case '_':
                // A blank as wide as the next character; the engine's text has no widths, so it
                // is one blank.
                follower("'_'");
                literal(c.column, ' ');
                break;
            case '*': {
                // A fill: the character repeated to fill the column.  Text has no column
                // width, so a fill shows nothing (the engine's repeat token, which writes a
                // character once per unit of the value, means something else) unless the
                // caller pads to a width of its own: then it is the marker and the character,
                // which the caller finds in the text and replaces.
                const char32_t fill = follower("'*'").cp;
                if (fillMarker_) {
                    Element e{ElementKind::Literal, c.column, {}};
                    e.text.push_back(char16_t(fillMarker_));
                    tools::appendUtf16(e.text, fill);
                    out_.push_back(std::move(e));
                }
                break;
            }
            case '[': {
                std::vector<Char> inner;
                for (++i_; c_[i_].cp != ']'; ++i_) inner.push_back(c_[i_]);
                out_.push_back(readBracket(inner, c.column));
                break;
            }
            case ']':
                throw CodeError(c.column, "']' without '['");
            case '@': simple(ElementKind::At, c.column); break;
            case '%': simple(ElementKind::Percent, c.column); break;
            case '.': simple(ElementKind::Point, c.column); break;
            case ',': simple(ElementKind::Comma, c.column); break;
            case ':': simple(ElementKind::Colon, c.column); break;
            case '0': case '#': case '?': simple(ElementKind::Digit, c.column, cp); break;
            case '/': slash(); break;
            default: other(); break;
        }
        ++i_;
    }

    // "?/?", "#??/??", "0/0", "??/16": a fraction when digit placeholders stand right before
    // the "/".  They are its numerator; the denominator is a run of placeholders or a number.
    void slash() {
        const Char &c = c_[i_];
        Element e{ElementKind::Fraction, c.column, {}};
        while (!out_.empty() && out_.back().kind == ElementKind::Digit) {
            e.text.insert(e.text.begin(), char16_t(out_.back().ch));
            out_.pop_back();
        }
        if (e.text.empty()) {
            simple(ElementKind::Slash, c.column);
            return;
        }
        size_t k = i_ + 1;
        auto isPlaceholder = [&](size_t at) {
            return at < c_.size() && (c_[at].cp == '?' || c_[at].cp == '#' || c_[at].cp == '0');
        };
        if (isPlaceholder(k)) {
            for (; isPlaceholder(k); ++k) e.denominator.push_back(char16_t(c_[k].cp));
        } else if (k < c_.size() && c_[k].cp >= '1' && c_[k].cp <= '9') {
            // A written denominator; one beyond any the engine holds saturates, and is refused.
            int64_t d = 0;
            for (; k < c_.size() && c_[k].cp >= '0' && c_[k].cp <= '9'; ++k)
                d = d > FMT_MAX_FIXED_DENOMINATOR ? d : d * 10 + int64_t(c_[k].cp - '0');
            e.value = int32_t(d);
        } else {
            throw CodeError(c.column, "a fraction needs a denominator: placeholders (?, ?\? or "
                                      "?\?\?) or a number (2, 4, 16, 100 ...)");
        }
        i_ = k - 1;
        out_.push_back(std::move(e));
    }

    // Does the text from i_ on start with `word` exactly?
    bool startsWithText(const char32_t *word) const {
        size_t k = 0;
        for (; word[k]; ++k)
            if (i_ + k >= c_.size() || c_[i_ + k].cp != word[k]) return false;
        return true;
    }

    // The two-text AM/PM markers of the built-in East Asian time formats.
    bool eastAsianAmPm() {
        static constexpr const char32_t *kMarkers[] = {U"上午/下午", U"午前/午後",
                                                       U"오전/오후"};
        for (const char32_t *m : kMarkers)
            if (startsWithText(m)) {
                simple(ElementKind::AmPm, c_[i_].column);
                i_ += std::char_traits<char32_t>::length(m) - 1;
                return true;
            }
        return false;
    }

    void other() {
        const Char &c = c_[i_];
        char32_t cp = c.cp;
        if (cp >= 0x80 && eastAsianAmPm()) return;
        if (showsAsItself(cp)) {
            literal(c.column, cp);
        } else if (startsWith("general")) {
            simple(ElementKind::General, c.column);
            i_ += 6;
        } else if (startsWith("am/pm")) {
            simple(ElementKind::AmPm, c.column);
            i_ += 4;
        } else if (startsWith("a/p")) {
            // The initial of the AM/PM text, in the case written.
            const char32_t p = c_[i_ + 2].cp;
            if ((cp == 'A') != (p == 'P'))
                throw CodeError(c.column, "A/p (write A/P or a/p: one case for both halves)");
            simple(ElementKind::AmPm, c.column, cp);
            i_ += 2;
        } else if (toLowerAscii(cp) == 'e' && i_ + 1 < c_.size() && c_[i_ + 1].cp == '+') {
            simple(ElementKind::Exponent, c.column);
            ++i_;
        } else if (toLowerAscii(cp) == 'e' && i_ + 1 < c_.size() && c_[i_ + 1].cp == '-') {
            throw CodeError(c.column, "E- (the engine always shows the exponent's sign; "
                                      "write E+)");
        } else if (isDateLetter(cp)) {
            Element e{ElementKind::DateCode, c.column, {}};
            e.ch = toLowerAscii(cp);
            while (i_ < c_.size() && toLowerAscii(c_[i_].cp) == e.ch) ++e.count, ++i_;
            --i_;
            out_.push_back(std::move(e));
        } else if (cp >= '1' && cp <= '9') {
            throw CodeError(c.column, "the digit " + quoted(cp) + " needs quotes or a backslash "
                                      "(only 0 is a placeholder)");
        } else if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) {
            throw CodeError(c.column, "the letter " + quoted(cp) + " needs quotes or a "
                                      "backslash");
        } else {
            throw CodeError(c.column, "the character " + quoted(cp) + " needs quotes or a "
                                      "backslash");
        }
    }
};

}  // namespace

std::vector<Element> readElements(const SectionText &section, uint16_t fillMarker) {
    return Reader(section, fillMarker).read();
}

}  // namespace qv::formatcode
