// The workbook's number formats: what every cell style shows its cells with.  Each distinct code
// has a slot, compiled when a cell first uses it (a styles part may define many thousand codes
// that no cell uses), once for all the formatting threads; codes the compiler refused show their
// cells in General.
#ifndef QV_QVSHEET_FORMAT_TABLE_H
#define QV_QVSHEET_FORMAT_TABLE_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "qv_formatcode.h"
#include "workbook.h"

namespace qvsheet {

struct FormatSlot {
    std::string code;           // the format code, or a description of a missing one
    bool missing = false;       // no code: `code` describes the format id
    // Set when the slot is compiled:
    QVFormatCode *program = nullptr;  // nullptr when refused
    std::string refusal;              // why, when refused
    bool textSection = false;         // texts go through FMTFormatText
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
    bool ok() const { return slot(kGeneral).program != nullptr; }
    size_t size() const { return slots_.size(); }
    // The slot, compiled on its first use; any thread may ask.
    const FormatSlot &slot(uint32_t i) const {
        std::call_once(compiled_[i], [this, i] { compile(slots_[i]); });
        return slots_[i];
    }
    // The slot of a cell style; styles the workbook does not define show in General.
    uint32_t slotOfStyle(uint32_t style) const {
        return style < styleSlots_.size() ? styleSlots_[style] : kGeneral;
    }

private:
    mutable std::vector<FormatSlot> slots_;
    std::unique_ptr<std::once_flag[]> compiled_;
    std::vector<uint32_t> styleSlots_;

    static void compile(FormatSlot &slot);
};

}  // namespace qvsheet

#endif
