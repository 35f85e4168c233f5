// A readable listing of a compiled program: one line per item, with the token each construct
// became and the column it came from.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "code_text.h"
#include "condition_spelling.h"
#include "common/colours.h"
#include "common/utf16.h"
#include "core/token_table.h"
#include "format_code.h"

namespace qv::formatcode {

namespace {

// The operator as a listing shows it: its spelling in format codes, else what it does.
const char *shownOperator(int32_t op) {
    // Other bits may share the word with the operator, so they are cleared before the lookup and
    // the comparison. An operator with no spelling that is not FMT_COND_NEVER is listed as
    // "always".
    op &= FMT_CONDITION_OPERATOR_MASK;
    if (const char *spelling = operatorSpelling(op)) return spelling;
    return op == FMT_COND_NEVER ? "never" : "always";
}

// The item must be a text run: words[0] is then an offset into p.units and words[1] a count of
// units, not of characters. A high surrogate that ends the run is kept alone, so no unit of the
// next run is read.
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

// Declared apart from its definition because GCC takes the attribute in this position only on a
// declaration; it lets the compiler check the arguments against the format.
std::string line(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string line(const char *format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // At most 255 bytes and the final 0 fit, and longer text is cut there. The format code itself
    // may be longer, so explain appends it directly.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

const char *tokenName(int32_t code) {
    if (const tokens::TokenInfo *t = tokens::findToken(uint32_t(code))) return t->description;
    // Clearing the denominator bits leaves the marker: FMT_DENOMINATOR_WORD | 7 compares equal to
    // FMT_DENOMINATOR_WORD.
    if ((code & ~FMT_MAX_FIXED_DENOMINATOR) == FMT_DENOMINATOR_WORD)
        return "denominator word (the denominator in its low 16 bits)";
    // ItemSink writes a lone "/" as 0x200 | 0x2F = 0x22F. The second test keeps a real token whose
    // low byte is 0x2F from matching.
    if ((code & 0xFF) == '/' && code > int32_t(tokens::kLastTokenCode))
        return "character word \"/\"";
    return "token";
}

std::string explain(const Program &p, std::string_view code) {
    std::string out = "format code: " + std::string(code) + "\n";
    out += line("number sections: %d; text section: %s\n", p.numberSections,
                p.textSectionItem >= 0 ? "yes" : "no (text is shown as it is)");
    for (size_t k = 0; k < p.sections.size(); ++k) {
        const NumberSection &n = p.sections[k];
        if (n.scaleCommas == 0) continue;
        // 17 significant digits are enough to identify a double exactly.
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
            // The bound is not in this item; it has a value item, and so a line, of its own.
            case FMT_ITEM_CONDITION:
                what = line("condition   value %s bound -> section %d, %s value",
                            shownOperator(it.words[0]), it.words[2],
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
        // Without a text section the index is -1, which no item equals.
        if (int32_t(i) == p.textSectionItem) out += "  -- text section (FMTFormatText)\n";
        out += line("  %3zu  %-52s", i, what.c_str());
        // Layout items have column 0 and show none. The padding left at the end of their line is
        // then stripped, stopping at the previous newline at the latest.
        if (it.column > 0) out += line(" column %d", it.column);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += "\n";
    }
    return out;
}

}  // namespace qv::formatcode
