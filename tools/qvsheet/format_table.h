// The workbook's number formats, each distinct code compiled once: what every cell style shows
// its cells with, and the codes the compiler refused (their cells show in General).
#ifndef QV_QVSHEET_FORMAT_TABLE_H
#define QV_QVSHEET_FORMAT_TABLE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qv_formatcode.h"
#include "workbook.h"

namespace qvsheet {

struct FormatSlot {
    std::string code;           // the format code, or a description of a missing one
    QVFormatCode *program;      // nullptr when refused
    std::string refusal;        // why, when refused
    bool textSection;           // texts go through FMTFormatText
};

class FormatTable {
public:
    // Slot 0 is General, which every refused or unknown format falls back to.
    static constexpr uint32_t kGeneral = 0;

    explicit FormatTable(const Workbook &book);
    ~FormatTable();
    FormatTable(const FormatTable &) = delete;
    FormatTable &operator=(const FormatTable &) = delete;

    // False when General itself cannot be compiled (nothing can be shown).
    bool ok() const { return !slots_.empty() && slots_[kGeneral].program; }
    const std::vector<FormatSlot> &slots() const { return slots_; }
    // The slot of a cell style; styles the workbook does not define show in General.
    uint32_t slotOfStyle(uint32_t style) const {
        return style < styleSlots_.size() ? styleSlots_[style] : kGeneral;
    }

private:
    std::vector<FormatSlot> slots_;
    std::map<std::string, uint32_t> slotOfCode_;  // a styles part may hold many thousand codes
    std::vector<uint32_t> styleSlots_;
    uint32_t slotOf(const std::string &code, const std::string &missing);
};

}  // namespace qvsheet

#endif
