// Brackets: colours, conditions, elapsed hours, currency text and the engine tokens that have no
// spelling of their own in format codes.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/ascii.h"
#include "common/colours.h"
#include "common/utf16.h"
#include "core/token_table.h"
#include "condition_spelling.h"
#include "elements.h"
#include "format_code.h"

namespace qv::formatcode {

namespace {

// Whether a lowered bracket name is a token's bracketed name in the token table (the engine
// tokens that format codes cannot spell otherwise), which the table writes in capitals.
bool namesToken(const std::string &name, const char *bracket) {
    return tools::sameIgnoringAsciiCase(name, bracket);
}

std::string lowerAscii(const std::vector<Char> &chars) {
    std::string out;
    for (const Char &c : chars) {
        char32_t cp = tools::toLowerAscii(c.cp);
        out += cp < 0x80 ? char(cp) : '\x7f';  // no bracket name holds other characters
    }
    return out;
}

bool allOf(const std::string &s, char letter) {
    return !s.empty() && s.find_first_not_of(letter) == std::string::npos;
}

// "[<100]", "[>=-2.5]", "[<>0]": the operator, then a plain decimal number.
Element readCondition(const std::string &text, int32_t column) {
    Element e{ElementKind::Condition, column, {}};
    size_t at = 0;
    for (const OperatorSpelling &o : kOperatorSpellings) {
        std::string s = o.spelling;
        if (text.compare(0, s.size(), s) == 0) {
            e.value = o.op;
            at = s.size();
            break;
        }
    }
    std::string number = text.substr(at);
    while (!number.empty() && number.front() == ' ') number.erase(0, 1);
    while (!number.empty() && number.back() == ' ') number.pop_back();
    // Sign, digits with at most one point, an optional exponent: nothing strtod would take
    // beyond that (hex, "inf", "nan").
    size_t i = 0;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    size_t digits = 0, points = 0;
    for (; i < number.size() && (std::isdigit(static_cast<unsigned char>(number[i])) ||
                                 number[i] == '.');
         ++i)
        number[i] == '.' ? ++points : ++digits;
    bool ok = digits > 0 && points <= 1;
    if (ok && i < number.size() && number[i] == 'e') {
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
        size_t expDigits = 0;
        for (; i < number.size() && std::isdigit(static_cast<unsigned char>(number[i])); ++i)
            ++expDigits;
        ok = expDigits > 0;
    }
    if (!ok || i != number.size())
        throw CodeError(column, "the condition [" + text + "] needs an operator and a number");
    e.bound = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(e.bound))
        throw CodeError(column, "the bound of [" + text + "] is out of range");
    return e;
}

// The locale codes that name the system's own formats rather than a locale.
constexpr uint32_t kSystemLongDate = 0xF800;
constexpr uint32_t kSystemTime = 0xF400;
// A locale number above this carries a calendar or a numeral system in its high bytes.
constexpr uint32_t kPlainLocaleMax = 0xFFFF;
// The language of a locale number (its low 16 bits; the high ones would hold a calendar).
constexpr uint32_t kLanguageMask = 0xFFFF;

bool isHex(const std::string &s) {
    return !s.empty() && s.size() <= 8 &&
           s.find_first_not_of("0123456789abcdef") == std::string::npos;
}
bool isLanguageTag(const std::string &s) {
    return !s.empty() && std::isalpha(static_cast<unsigned char>(s[0])) &&
           s.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") == std::string::npos;
}

// "[$€]", "[$USD]": literal currency text.  "[$€-407]", "[$-409]", "[$-en-US]": the currency
// text (if any) stays, and the locale after the "-" is dropped: the host's settings decide the
// separators and names.  "[$-F800]" and "[$-x-sysdate]" name the system's long date,
// "[$-F400]" and "[$-x-systime]" its time.
Element readCurrencyText(const std::vector<Char> &inner, int32_t column) {
    Element e{ElementKind::Literal, column, {}};
    size_t i = 1;
    for (; i < inner.size() && inner[i].cp != '-'; ++i) tools::appendUtf16(e.text, inner[i].cp);
    if (i == inner.size()) {
        if (e.text.empty())
            throw CodeError(column, "an empty [$] (write [$text], or [CUR] for the currency "
                                    "text of the settings)");
        return e;
    }
    std::string locale = lowerAscii(std::vector<Char>(inner.begin() + long(i) + 1, inner.end()));
    uint32_t number = isHex(locale) ? uint32_t(std::strtoul(locale.c_str(), nullptr, 16)) : 0;
    bool systemDate = locale == "x-sysdate" || (isHex(locale) && number == kSystemLongDate);
    bool systemTime = locale == "x-systime" || (isHex(locale) && number == kSystemTime);
    if (systemDate || systemTime) {
        if (!e.text.empty())
            throw CodeError(column, "currency text with the system's date or time format");
        return Element{systemDate ? ElementKind::SystemDate : ElementKind::SystemTime, column, {}};
    }
    if (isHex(locale) && number > kPlainLocaleMax)
        throw CodeError(column, "a calendar or numeral system in the locale code [$" +
                                    toUtf8(std::vector<Char>(inner.begin() + 1, inner.end())) +
                                    "] (dates show in the Gregorian calendar with ASCII digits; era "
                                    "years come from e and g with an era locale such as "
                                    "[$-411])");
    if (!isHex(locale) && !isLanguageTag(locale))
        throw CodeError(column, "the locale code of [$" +
                                    toUtf8(std::vector<Char>(inner.begin() + 1, inner.end())) +
                                    "] (a hexadecimal number or a language tag after the '-')");
    if (e.text.empty()) {
        e.kind = ElementKind::LocaleTag;
        const uint32_t language = number & kLanguageMask;
        if (language == kLanguageJapanese || locale == "ja" || locale.rfind("ja-", 0) == 0)
            e.value = kLanguageJapanese;
        else if (language == kLanguageTaiwan || locale == "zh-tw" || locale == "zh-hant-tw")
            e.value = kLanguageTaiwan;
    }
    return e;
}

}  // namespace

Element readBracket(const std::vector<Char> &inner, int32_t column) {
    if (!inner.empty() && inner[0].cp == '$') return readCurrencyText(inner, column);
    std::string name = lowerAscii(inner);
    if (!name.empty() && (name[0] == '<' || name[0] == '>' || name[0] == '='))
        return readCondition(name, column);

    if (int32_t index = tools::colourOfName(name))
        return Element{ElementKind::Colour, column, {}, 0, 0, index};
    if (tools::isColourNumber(name)) {
        std::string digits = name.substr(tools::kColourNumberPrefix.size());
        int32_t index = std::atoi(digits.c_str());
        if (index < 1 || index > tools::kPaletteSize)
            throw CodeError(column, "[" + std::string(tools::kColourNumberPrefix) + digits +
                                        "]: the palette has colours 1 to " +
                                        std::to_string(tools::kPaletteSize));
        return Element{ElementKind::Colour, column, {}, 0, 0, index};
    }
    for (const tokens::TokenInfo &t : tokens::kTokens)
        if (t.bracket && namesToken(name, t.bracket))
            return Element{ElementKind::Named, column, {}, 0, 0, int32_t(t.code)};

    // Elapsed hours, minutes or seconds: one letter, or two for at least two digits.
    if (allOf(name, 'h') || allOf(name, 'm') || allOf(name, 's')) {
        if (name.size() > 2)
            throw CodeError(column, "[" + name + "]: an elapsed unit is written with one or two "
                                    "letters");
        return Element{ElementKind::Elapsed, column, {}, char32_t(name[0]),
                       int32_t(name.size())};
    }
    throw CodeError(column, "unknown bracket [" + toUtf8(inner) + "]");
}

}  // namespace qv::formatcode
