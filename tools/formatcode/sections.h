// One section of a code compiled to its items, with what the section layout needs to know.
#ifndef QV_TOOLS_SECTIONS_H
#define QV_TOOLS_SECTIONS_H

#include <cstdint>
#include <vector>

#include "elements.h"
#include "qv_formatcode.h"

namespace qv::formatcode {

enum class SectionKind { Empty, Number, General, Date, Fraction, Text };

struct Section {
    SectionKind kind = SectionKind::Empty;
    int32_t column = 1;
    bool hasCondition = false;
    int32_t conditionOperator = 0;
    double conditionBound = 0;
    int32_t conditionColumn = 0;
    std::vector<QVFCItem> items;  // colour, tokens and text runs, in order
    int32_t placeholders = 0;     // "@" of a text section
    int32_t literalUnits = 0;
    int32_t scaleCommas = 0;      // trailing commas of a number section: each divides by 1000
    int32_t colour = 0;           // the section's colour item, or 0
};

// What values a section receives.
enum class SectionRole {
    Numbers,   // numbers, by a default or an explicit condition
    ZeroOnly,  // only 0: the third of three or four sections without explicit conditions
    Text,      // text, through FMTFormatText
};

// Compiles the elements of section `index`.  Text units go to `units`.  Throws CodeError for
// what the engine cannot render.
Section buildSection(const SectionText &text, const std::vector<Element> &elements,
                     int32_t index, SectionRole role, std::vector<uint16_t> &units);

// The items of a section that shows a number in the General format.
std::vector<QVFCItem> generalItems(int32_t index);

}  // namespace qv::formatcode

#endif
