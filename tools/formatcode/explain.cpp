// A readable listing of a compiled program: one line per item, with the token each construct
// became and the column it came from.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "code_text.h"
#include "common/colours.h"
#include "common/utf16.h"
#include "format_code.h"

namespace qv::formatcode {

namespace {

struct TokenName {
    int32_t code;
    const char *name;
};

constexpr TokenName kTokenNames[] = {
    {FMT_TOKEN_DIGIT_ZERO, "digit 0"},
    {FMT_TOKEN_DIGIT_OPTIONAL, "digit #"},
    {FMT_TOKEN_DIGIT_SPACE, "digit ?"},
    {FMT_TOKEN_DECIMAL_POINT, "decimal point"},
    {FMT_TOKEN_PERCENT, "percent"},
    {FMT_TOKEN_NUMBER_TEXT, "text placeholder @"},
    {FMT_TOKEN_MASK_DIGITS, "digit mask"},
    {FMT_TOKEN_QUOTED_CHAR, "quoted character"},
    {FMT_TOKEN_REPEAT_CHAR, "repeated character"},
    {FMT_TOKEN_CURRENCY, "currency text"},
    {FMT_TOKEN_THOUSANDS, "thousands grouping"},
    {FMT_TOKEN_EXPONENT, "exponent E+"},
    {FMT_TOKEN_BOOLEAN, "true/false text"},
    {FMT_TOKEN_GENERAL, "General"},
    {FMT_TOKEN_FRACTION_1, "fraction ?/?"},
    {FMT_TOKEN_FRACTION_2, "fraction ?\?/??"},
    {FMT_TOKEN_FRACTION_3, "fraction ??\?/???"},
    {FMT_TOKEN_FRACTION_HALVES, "fraction in halves"},
    {FMT_TOKEN_FRACTION_QUARTERS, "fraction in quarters"},
    {FMT_TOKEN_FRACTION_EIGHTHS, "fraction in eighths"},
    {FMT_TOKEN_FRACTION_SIXTEENTHS, "fraction in sixteenths"},
    {FMT_TOKEN_FRACTION_TENTHS, "fraction in tenths"},
    {FMT_TOKEN_FRACTION_HUNDREDTHS, "fraction in hundredths"},
    {FMT_TOKEN_WEEKDAY_NAME2, "weekday, short name (ddd)"},
    {FMT_TOKEN_DAY_2, "day, two digits (dd)"},
    {FMT_TOKEN_DAY, "day (d)"},
    {FMT_TOKEN_MONTH_2, "month, two digits (mm)"},
    {FMT_TOKEN_MONTH, "month (m)"},
    {FMT_TOKEN_MONTH_NAME, "month name (mmmm)"},
    {FMT_TOKEN_MONTH_NAME2, "month, short name (mmm)"},
    {FMT_TOKEN_YEAR_4, "year, four digits (yyyy)"},
    {FMT_TOKEN_YEAR_2, "year, two digits (yy)"},
    {FMT_TOKEN_HOUR_2, "hour, two digits (hh)"},
    {FMT_TOKEN_HOUR, "hour (h)"},
    {FMT_TOKEN_MINUTE_2, "minutes, two digits (mm)"},
    {FMT_TOKEN_MINUTE, "minutes (m)"},
    {FMT_TOKEN_SECOND_2, "seconds, two digits (ss)"},
    {FMT_TOKEN_AMPM, "AM/PM text"},
    {FMT_TOKEN_DATE_SEP, "date separator"},
    {FMT_TOKEN_TIME_SEP, "time separator"},
    {FMT_TOKEN_24_HOUR, "24-hour clock (writes nothing)"},
    {FMT_TOKEN_WEEKDAY_NAME, "weekday name (dddd)"},
    {FMT_TOKEN_LONG_DATE, "long date"},
    {FMT_TOKEN_SHORT_DATE, "short date"},
    {FMT_TOKEN_MONTH_INITIAL, "month initial (mmmmm)"},
    {FMT_TOKEN_ELAPSED, "elapsed hours [h]"},
};

const char *operatorSpelling(int32_t op) {
    switch (op & FMT_CONDITION_OPERATOR_MASK) {
        case FMT_COND_LESS: return "<";
        case FMT_COND_GREATER: return ">";
        case FMT_COND_EQUAL: return "=";
        case FMT_COND_LESS_EQUAL: return "<=";
        case FMT_COND_GREATER_EQUAL: return ">=";
        case FMT_COND_NOT_EQUAL: return "<>";
        case FMT_COND_NEVER: return "never";
        default: return "always";
    }
}

std::string unitsText(const Program &p, const QVFCItem &it) {
    std::vector<Char> chars;
    for (int32_t k = 0; k < it.words[1]; ++k) {
        char32_t u = p.units[size_t(it.words[0] + k)];
        // Pairs of surrogates become one character again.
        if (tools::isHighSurrogate(u) && k + 1 < it.words[1])
            u = tools::combineSurrogates(u, p.units[size_t(it.words[0] + ++k)]);
        chars.push_back(Char{u, 0});
    }
    return "\"" + toUtf8(chars) + "\"";
}

std::string line(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string line(const char *format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

const char *tokenName(int32_t code) {
    for (const TokenName &t : kTokenNames)
        if (t.code == code) return t.name;
    if ((code & 0xFF) == '/' && code > FMT_TOKEN_ELAPSED) return "character word \"/\"";
    return "token";
}

std::string explain(const Program &p, std::string_view code) {
    std::string out = "format code: " + std::string(code) + "\n";
    out += line("number sections: %d; text section: %s\n", p.numberSections,
                p.textSectionItem >= 0 ? "yes" : "no (text is shown as it is)");
    for (size_t k = 0; k < p.sections.size(); ++k) {
        const NumberSection &n = p.sections[k];
        if (n.scaleCommas == 0) continue;
        out += line("section %zu: scale %.17g (%d trailing comma%s): the host divides the value "
                    "by it and formats from item %d\n",
                    k, n.scale, n.scaleCommas, n.scaleCommas == 1 ? "" : "s", n.firstItem);
    }
    out += line("%zu items:\n", p.items.size());
    for (size_t i = 0; i < p.items.size(); ++i) {
        const QVFCItem &it = p.items[i];
        std::string what;
        switch (it.type) {
            case FMT_ITEM_TEXT_RUN:
                what = line("text run    %s", unitsText(p, it).c_str());
                break;
            case FMT_ITEM_TOKEN:
                what = line("token %3d   %s", it.words[0], tokenName(it.words[0]));
                break;
            case FMT_ITEM_COLOR: {
                char name[tools::kColourSpellingSize];
                tools::spellColour(it.words[0], name, sizeof name);
                what = line("colour      %d (%s)", it.words[0], name);
                break;
            }
            case FMT_ITEM_CONDITION:
                what = line("condition   value %s bound -> section %d, %s value",
                            operatorSpelling(it.words[0]), it.words[2],
                            (it.words[1] & FMT_CONDITION_PASS_SIGNED) ? "signed" : "absolute");
                break;
            case FMT_ITEM_VALUE:
                what = line("bound       %.17g", it.bound);
                break;
            case FMT_ITEM_MARKER:
                what = line("marker      start of section %d", it.words[1]);
                break;
            case FMT_ITEM_END:
                what = "end";
                break;
            default:
                what = line("item %d", it.type);
        }
        if (int32_t(i) == p.textSectionItem) out += "  -- text section (FMTFormatText)\n";
        out += line("  %3zu  %-52s", i, what.c_str());
        if (it.column > 0) out += line(" column %d", it.column);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += "\n";
    }
    return out;
}

}  // namespace qv::formatcode
