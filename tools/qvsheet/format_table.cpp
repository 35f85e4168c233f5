/*
 * Gives each distinct format code of a workbook one slot and maps every style to its slot, so
 * styles with the same code share one compiled program. The constructor only fills the slots;
 * compile() later turns a slot's code into a program or a refusal text, and the destructor frees
 * the programs.
 */
#include "format_table.h"

#include <map>

#include "builtin_formats.h"

namespace qvsheet {

FormatTable::FormatTable(const Workbook &book) {
    // A code's slot, made the first time the code is met.  `missing` names a format id that has
    // no code (the East Asian built-ins, an id the styles do not define).
    std::map<std::string, uint32_t> slotOfCode;
    auto slotOf = [this, &slotOfCode](const std::string &code, const std::string &missing) {
        const std::string &key = missing.empty() ? code : missing;
        // The index is the slot count before the push, which is where the new slot lands. A known
        // key leaves the map unchanged and returns its earlier index.
        auto known = slotOfCode.emplace(key, uint32_t(slots_.size()));
        if (!known.second) return known.first->second;
        FormatSlot slot;
        slot.code = key;
        slot.missing = !missing.empty();
        slots_.push_back(std::move(slot));
        return uint32_t(slots_.size() - 1);
    };
    // Called first so that General takes slot 0 even when no style uses it.
    slotOf("General", "");
    std::map<uint32_t, uint32_t> byId;
    styleSlots_.reserve(book.styleFormats.size());
    for (uint32_t id : book.styleFormats) {
        auto known = byId.find(id);
        if (known != byId.end()) {
            styleSlots_.push_back(known->second);
            continue;
        }
        uint32_t slot;
        // The workbook's own definition is looked up first, so it wins over a built-in code with
        // the same id.
        auto custom = book.customFormats.find(id);
        if (custom != book.customFormats.end()) slot = slotOf(custom->second, "");
        else if (const char *code = builtinFormatCode(id)) slot = slotOf(code, "");
        else slot = slotOf("", "number format " + std::to_string(id));
        byId[id] = slot;
        styleSlots_.push_back(slot);
    }
    // A once_flag can be neither copied nor moved, so the array is made when the number of slots
    // is final.
    compiled_.reset(new std::once_flag[slots_.size()]);
}

FormatTable::~FormatTable() {
    for (FormatSlot &s : slots_) QVFCFree(s.program);
}

void FormatTable::compile(FormatSlot &slot) {
    if (slot.missing) {
        slot.refusal = "no code: a format of another locale, or one the styles do not define";
        return;
    }
    QVFCError error;
    slot.program = QVFCCompile(slot.code.data(), slot.code.size(), &error);
    if (slot.program) {
        slot.textSection = QVFCTextSectionItem(slot.program) >= 0;
    } else {
        slot.refusal = error.column > 0 ? "column " + std::to_string(error.column) + ": " : "";
        slot.refusal += error.message;
    }
}

}  // namespace qvsheet
