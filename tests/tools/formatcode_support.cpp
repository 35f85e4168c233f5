/*
 * Turns number format codes into text that the tests can compare, either the compiled items
 * spelled as words or the result of showing a value or a text. Each helper that takes a code
 * compiles it afresh and drops the compiled form on return, so calls share no program. The helpers
 * that show something also write the items into the caller's formatter store under new keys, then
 * format from that placement. They signal failure in the return value, not through a test
 * assertion, so the calling test decides what a refusal means.
 */
#include "formatcode_support.h"

#include <cstdio>
#include <memory>

#include "core/token_table.h"

namespace qvtest {

namespace {

using Program = std::unique_ptr<QVFormatCode, void (*)(QVFormatCode *)>;

// The result owns the compiled code and releases it through QVFCFree. It is null when the code is
// refused, and then `error` holds the column and message, so callers test it before use.
Program compile(const std::string &code, QVFCError *error) {
    return Program(QVFCCompile(code.data(), code.size(), error), QVFCFree);
}

const char *operatorSpelling(int32_t op) {
    // The operator shares its word with other bits, such as the inline-target flag tested in
    // spellItems, so it is masked out before the comparison.
    switch (op & FMT_CONDITION_OPERATOR_MASK) {
        case FMT_COND_LESS: return "<";
        case FMT_COND_GREATER: return ">";
        case FMT_COND_EQUAL: return "=";
        case FMT_COND_LESS_EQUAL: return "<=";
        case FMT_COND_GREATER_EQUAL: return ">=";
        case FMT_COND_NOT_EQUAL: return "<>";
        default: return "?";
    }
}

enum class Tokens { kByCode, kByName };

std::string spellItems(const std::string &code, Tokens tokens) {
    QVFCError error;
    Program p = compile(code, &error);
    if (!p) return "";
    size_t unitCount = 0;
    const uint16_t *units = QVFCUnits(p.get(), &unitCount);
    const QVFCItem *items = QVFCItems(p.get());
    std::string out;
    for (size_t i = 0; i < QVFCItemCount(p.get()); ++i) {
        const QVFCItem &it = items[i];
        if (!out.empty()) out += ' ';
        // Prefixes go straight into `out`, while the item's own word is appended only after the
        // switch. That order puts "T: " ahead of the section's first item.
        if (int32_t(i) == QVFCTextSectionItem(p.get())) out += "T: ";
        char word[64];
        switch (it.type) {
            case FMT_ITEM_TOKEN: {
                const qv::tokens::TokenInfo *t = qv::tokens::findToken(uint32_t(it.words[0]));
                // A code absent from the table leaves `t` null and falls through to the number,
                // even when names were asked for.
                if (tokens == Tokens::kByName && t)
                    std::snprintf(word, sizeof word, "%s", t->name);
                else
                    std::snprintf(word, sizeof word, "%d", it.words[0]);
                break;
            }
            case FMT_ITEM_TEXT_RUN:
                // A run can be longer than `word`, so it is appended directly, and `word` is
                // emptied to make the common append below add nothing. The item's two words are
                // the run's start and length in 16-bit units.
                out += '"' + utf8(units + it.words[0], size_t(it.words[1])) + '"';
                word[0] = 0;
                break;
            case FMT_ITEM_COLOR: std::snprintf(word, sizeof word, "C%d", it.words[0]); break;
            case FMT_ITEM_CONDITION:
                std::snprintf(word, sizeof word, "IF%s:%s>%d", operatorSpelling(it.words[0]),
                              (it.words[1] & FMT_CONDITION_PASS_SIGNED) ? "signed" : "abs",
                              it.words[2]);
                // A condition without the inline flag comes out as, for example, "tag:IF<0:abs>2",
                // so a wrong kind of target shows up in a compared spelling.
                if (!(it.words[0] & FMT_CONDITION_INLINE_TARGET)) out += "tag:";
                break;
            case FMT_ITEM_VALUE: std::snprintf(word, sizeof word, "B%g", it.bound); break;
            case FMT_ITEM_MARKER:
                std::snprintf(word, sizeof word, "M%d", it.words[1]);
                if (it.words[0] != int32_t(FMT_MARKER_INLINE_TARGET)) out += "bad-marker:";
                break;
            case FMT_ITEM_END: std::snprintf(word, sizeof word, "|"); break;
            default: std::snprintf(word, sizeof word, "?%d", it.type);
        }
        (void)unitCount;
        out += word;
    }
    return out;
}

}  // namespace

std::string spell(const std::string &code) { return spellItems(code, Tokens::kByCode); }

std::string spellByName(const std::string &code) { return spellItems(code, Tokens::kByName); }

std::string refusal(const std::string &code) {
    QVFCError error;
    Program p = compile(code, &error);
    if (p) return "accepted";
    return std::to_string(error.column) + ": " + error.message;
}

Call qvfmtCall() {
    Call call;
    call.dayOffset = kDayOffset1900;
    call.dateOptions = FMT_DATE_1900_LEAP_DAY;
    call.numberOptions = FMT_NUMBER_ONE_EXPONENT_DIGIT;
    return call;
}

Call spreadsheetCall() {
    Call call = qvfmtCall();
    call.numberOptions |= FMT_NUMBER_SPREADSHEET_DISPLAY;
    return call;
}

int32_t write(Formatter &f, const std::string &code) {
    QVFCError error;
    Program p = compile(code, &error);
    QVFCPlacement placement;
    static int32_t key = 1000;
    // Each call takes two fresh keys, 1002 and 1003 first. The static counters of renderText and
    // render start far higher, so the helpers can share one store without soon reusing each
    // other's keys.
    key += 2;
    // The null test comes first, so a refused code never reaches QVFCWrite.
    if (!p || QVFCWrite(p.get(), f.store.handle(), key, key + 1, &placement) != 0) return -1;
    return placement.formatId;
}

std::string renderText(Formatter &f, const std::string &code, const std::string &text) {
    QVFCError error;
    Program p = compile(code, &error);
    if (!p) return std::string("REFUSED: ") + error.message;
    QVFCPlacement placement;
    static int32_t key = 500000;
    key += 2;
    if (QVFCWrite(p.get(), f.store.handle(), key, key + 1, &placement) != 0) return "WRITE FAILED";
    int32_t cell = f.store.text(text);
    std::vector<uint16_t> out(QVFCTextOutputUnits(p.get(), utf16(text).size()) + 1, 0);
    // A negative textKey means the code has no text section; the apply flag is then left off and
    // the text is shown unchanged.
    uint32_t flags = placement.textKey >= 0 ? FMT_TEXT_APPLY_FORMAT : 0;
    int n = FMTFormatText(f.context(), 0, out.data(), 0, placement.textKey, cell, flags);
    return utf8(out.data(), n > 0 ? size_t(n) : 0);
}

Result render(Formatter &f, const std::string &code, double value, const Call &call) {
    QVFCError error;
    Program p = compile(code, &error);
    if (!p) {
        // The refusal travels in the text field, so a test comparing texts fails with the reason
        // in its output.
        Result r{};
        r.text = std::string("REFUSED: ") + error.message;
        return r;
    }
    QVFCPlacement placement;
    static int32_t key = 1000000;
    key += 2;
    if (QVFCWrite(p.get(), f.store.handle(), key, key + 1, &placement) != 0) {
        Result r{};
        r.text = "WRITE FAILED";
        return r;
    }
    // As hosts do: a section with trailing-comma scaling gets the value divided by its scale.
    QVFCScaledValue scaled;
    QVFCScaleValue(p.get(), value, &scaled);
    // firstItem is an offset from the start of the written code, so formatting begins at the items
    // that go with the scaled value.
    return f.format(placement.formatId + scaled.firstItem, scaled.value, call);
}

}  // namespace qvtest
