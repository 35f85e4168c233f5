// The elements of one section: what each piece of the code means, before it becomes items.
#ifndef QV_TOOLS_ELEMENTS_H
#define QV_TOOLS_ELEMENTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "code_text.h"

namespace qv::formatcode {

enum class ElementKind {
    Literal,    // text shown as it is: quoted, escaped, a blank of "_x", or a plain character
                // (a fill "*x" becomes no element, or the fill marker and x)
    Digit,      // "0", "#" or "?"  (ch)
    Point,      // "."
    Comma,      // ","
    Percent,    // "%"
    Exponent,   // "E+"
    General,    // "General"
    At,         // "@"
    Slash,      // an unquoted "/": the date separator, or itself in a number
    Colon,      // an unquoted ":": the time separator, or itself in a number
    DateCode,   // a run of d, m, y, h, s, g, e or b  (ch lower-case, count)
    AmPm,       // "AM/PM" (ch 0), "A/P" (ch 'A'), "a/p" (ch 'a')
    Elapsed,    // "[h]", "[mm]", "[ss]"...  (ch 'h', 'm' or 's', count)
    Named,      // a bracketed engine token  (code)
    Colour,     // "[Red]", "[Color7]"  (value: palette index)
    Condition,  // "[<100]"  (value: operator, bound)
    LocaleTag,  // "[$-409]": the host's settings decide, except that the era codes follow
                // the language (value: kLanguageJapanese, kLanguageTaiwan or 0)
    SystemDate, // "[$-F800]": the system's long date, in place of the section's codes
    SystemTime, // "[$-F400]": the system's time, in place of the section's codes
    Fraction,   // "?/?", "#??/??", "0/0", "??/16" ...  (text: the numerator's placeholders,
                // value: a written denominator or 0, denominator: the placeholders of a best
                // fraction's denominator)
};

// The languages whose calendars the era codes show (their locale numbers).
constexpr int32_t kLanguageJapanese = 0x411;
constexpr int32_t kLanguageTaiwan = 0x404;

struct Element {
    ElementKind kind;
    int32_t column;
    std::u16string text;  // Literal
    char32_t ch = 0;      // Digit, DateCode
    int32_t count = 0;    // DateCode run length
    int32_t value = 0;    // Named code, Colour index, Condition operator, Fraction denominator
    std::u16string denominator{};  // Fraction: the placeholders of a best fraction's denominator
    double bound = 0;     // Condition
};

// The element of a bracket, from the characters between "[" and "]"; `column` is the column of
// the "[".  Throws CodeError for a bracket the engine has no meaning for.
Element readBracket(const std::vector<Char> &inner, int32_t column);

// Reads the elements of one section; throws CodeError for what no section can hold.  A fill
// "*x" is left out, or becomes the literal `fillMarker` followed by x when that is not 0.
std::vector<Element> readElements(const SectionText &section, uint16_t fillMarker);

}  // namespace qv::formatcode

#endif
