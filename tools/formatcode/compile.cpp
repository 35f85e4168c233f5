// The compiler's entry: a code's characters, sections and elements, each section's items, and
// the layout of them all in one run of items.
//
// The engine decides between sections only through condition items, which it evaluates on the
// signed value while it walks a format from its first item.  So every condition stands at the
// start of the run, each jumping to an inline target (a marker item followed by that section's
// items); the section that takes the values no condition claims follows the conditions directly:
//
//   [condition, bound]...  inline section  end  (marker k, section k, end)...  [text section, end]
//
// A condition that holds hands the target either the value itself or its absolute value: the
// default negative section receives the absolute value (as a spreadsheet's "#;(#)" expects), a
// section chosen by an explicit condition the signed value.  The text section is found by
// FMTFormatText through its own tag record and is never reached by numbers.
#include <cstring>

#include "common/scaled_number.h"
#include "core/condition.h"
#include "format_code.h"
#include "sections.h"

namespace qv::formatcode {

namespace {

// The engine's token that writes nothing (its flag matters only to hours): an empty section must
// show nothing, while a format without any token shows the value in General.
constexpr int32_t kNothingToken = FMT_TOKEN_24_HOUR;

struct Jump {
    int32_t op;
    double bound;
    bool passSigned;
    int32_t target;  // section index
};

// Markers name their section: its index + 1.
int32_t markerKey(int32_t section) { return section + 1; }

QVFCItem layoutItem(int32_t type, int32_t w1 = 0, int32_t w2 = 0, int32_t w3 = 0) {
    QVFCItem it{};
    it.type = type;
    it.words[0] = w1;
    it.words[1] = w2;
    it.words[2] = w3;
    it.section = -1;
    return it;
}

std::vector<Jump> chooseJumps(const std::vector<Section> &s, int32_t numberCount,
                              int32_t *inlineSection) {
    std::vector<Jump> jumps;
    bool explicitConditions = false;
    for (int32_t k = 0; k < numberCount; ++k) {
        if (!s[size_t(k)].hasCondition) continue;
        if (k >= 2)
            throw CodeError(s[size_t(k)].conditionColumn,
                            "a condition in the third section (it takes the values that meet "
                            "neither condition)");
        explicitConditions = true;
    }
    if (!explicitConditions) {
        *inlineSection = numberCount >= 1 ? 0 : -1;
        if (numberCount >= 2) jumps.push_back({FMT_COND_LESS, 0.0, false, 1});
        if (numberCount >= 3) jumps.push_back({FMT_COND_EQUAL, 0.0, false, 2});
        return jumps;
    }
    const Section &first = s[0];
    if (!first.hasCondition)
        throw CodeError(s[1].conditionColumn, "a condition in the second section needs one in "
                                              "the first");
    jumps.push_back({first.conditionOperator, first.conditionBound, true, 0});
    if (numberCount == 1) {
        *inlineSection = -1;  // values that meet no condition are shown in General
    } else if (numberCount == 2) {
        if (s[1].hasCondition) {
            jumps.push_back({s[1].conditionOperator, s[1].conditionBound, true, 1});
            *inlineSection = -1;
        } else {
            *inlineSection = 1;
        }
    } else {
        if (!s[1].hasCondition)
            throw CodeError(first.conditionColumn, "with three number sections and a condition "
                                                   "in the first, the second needs one too");
        jumps.push_back({s[1].conditionOperator, s[1].conditionBound, true, 1});
        *inlineSection = 2;
    }
    return jumps;
}

void append(Program &p, const std::vector<QVFCItem> &items) {
    p.items.insert(p.items.end(), items.begin(), items.end());
}

}  // namespace

Program compile(std::string_view code, uint16_t fillMarker) {
    std::vector<Char> chars = decodeUtf8(code);
    std::vector<SectionText> texts = splitSections(chars);
    std::vector<std::vector<Element>> elements;
    for (const SectionText &t : texts) elements.push_back(readElements(t, fillMarker));

    int32_t count = int32_t(texts.size());
    int32_t textIndex = -1;
    if (count == kMaxSections) {
        textIndex = kMaxSections - 1;
    } else {
        for (const Element &e : elements.back())
            if (e.kind == ElementKind::At) textIndex = count - 1;
    }

    int32_t numberCount = textIndex >= 0 ? textIndex : count;
    // Without explicit conditions the third section is chosen only for 0.
    bool explicitConditions = false;
    for (int32_t k = 0; k < numberCount; ++k)
        for (const Element &e : elements[size_t(k)])
            explicitConditions |= e.kind == ElementKind::Condition;
    constexpr int32_t kZeroSection = 2;

    Program p;
    std::vector<Section> sections;
    for (int32_t k = 0; k < count; ++k) {
        SectionRole role = k == textIndex ? SectionRole::Text
                           : (k == kZeroSection && !explicitConditions) ? SectionRole::ZeroOnly
                                                                        : SectionRole::Numbers;
        sections.push_back(buildSection(texts[size_t(k)], elements[size_t(k)], k, role,
                                        p.units));
    }

    // ";;;" hides numbers: three empty number sections.  Text has no way to show nothing (the
    // text path shows a text unchanged when its format writes nothing), so the empty fourth
    // section is dropped rather than refused.
    bool allEmpty = true;
    for (const SectionText &t : texts) allEmpty &= t.chars.empty();
    if (allEmpty && textIndex >= 0) {
        sections.pop_back();
        textIndex = -1;
    }
    if (textIndex >= 0 && sections[size_t(textIndex)].items.empty())
        throw CodeError(texts[size_t(textIndex)].column,
                        "an empty text section (the text path shows the text unchanged when "
                        "its format writes nothing; write ;; for three empty number sections)");

    for (int32_t k = 0; k < numberCount; ++k) {
        Section &s = sections[size_t(k)];
        if (s.kind != SectionKind::Empty) continue;
        // A code that is empty altogether (or only a colour) is General, as in spreadsheets.
        QVFCItem filler = generalItems(k)[0];
        if (numberCount > 1) filler.words[0] = kNothingToken;
        s.items.push_back(filler);
    }

    int32_t inlineSection = -1;
    std::vector<Jump> jumps = chooseJumps(sections, numberCount, &inlineSection);
    p.sections.resize(size_t(numberCount));
    for (int32_t k = 0; k < numberCount; ++k) {
        NumberSection &n = p.sections[size_t(k)];
        n.scaleCommas = sections[size_t(k)].scaleCommas;
        n.scale = tools::scaleOfCommas(n.scaleCommas);
    }
    for (const Jump &j : jumps) {
        p.choices.push_back({j.op, j.bound, j.passSigned, j.target});
        p.items.push_back(layoutItem(FMT_ITEM_CONDITION, j.op | FMT_CONDITION_INLINE_TARGET,
                                     j.passSigned ? FMT_CONDITION_PASS_SIGNED : 0,
                                     markerKey(j.target)));
        QVFCItem bound = layoutItem(FMT_ITEM_VALUE);
        bound.bound = j.bound;
        p.items.push_back(bound);
    }
    p.inlineSection = inlineSection;
    if (inlineSection >= 0) p.sections[size_t(inlineSection)].firstItem = int32_t(p.items.size());
    append(p, inlineSection >= 0 ? sections[size_t(inlineSection)].items : generalItems(-1));
    p.items.push_back(layoutItem(FMT_ITEM_END));
    for (int32_t k = 0; k < numberCount; ++k) {
        if (k == inlineSection) continue;
        p.sections[size_t(k)].firstItem = int32_t(p.items.size());
        p.items.push_back(layoutItem(FMT_ITEM_MARKER, FMT_MARKER_INLINE_TARGET, markerKey(k)));
        append(p, sections[size_t(k)].items);
        p.items.push_back(layoutItem(FMT_ITEM_END));
    }
    if (textIndex >= 0) {
        const Section &t = sections[size_t(textIndex)];
        p.textSectionItem = int32_t(p.items.size());
        p.textPlaceholders = t.placeholders;
        p.textLiteralUnits = t.literalUnits;
        p.textColour = t.colour;
        append(p, t.items);
        p.items.push_back(layoutItem(FMT_ITEM_END));
    }
    p.numberSections = numberCount;
    return p;
}

int32_t chooseSection(const Program &p, double value, int32_t numberOptions,
                      double *received) {
    *received = value;
    const bool spreadsheet = (numberOptions & FMT_NUMBER_SPREADSHEET_DISPLAY) != 0;
    for (const SectionChoice &c : p.choices)
        if (conditionHolds(c.op, value, c.bound)) {
            *received = passedValue(passesSigned(c.op, c.passSigned, spreadsheet), value);
            return c.section;
        }
    return p.inlineSection;
}

}  // namespace qv::formatcode
