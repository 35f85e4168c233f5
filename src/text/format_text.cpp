// The display text of a text cell: the cell's own text, or its text format's literal runs with
// the cell's text in place of each text placeholder.
#include "core/item_walk.h"
#include "core/tag_lookup.h"
#include "fmt.h"
#include "host/host_services.h"
#include "text/format_text.h"

namespace {

using qv::kItemWords;
// Words of a text run (type 7) and of a token (type 24).
constexpr int kTypeWord = 0;
constexpr int kRunFirstUnit = 1;
constexpr int kRunUnitCount = 2;
constexpr int kTokenCode = 1;

// A text run: its first unit (class 2) and its unit count, negative counts read as empty.
struct TextRun {
    int32_t first;
    int32_t count;
};

TextRun runOf(const int32_t record[kItemWords]) {
    int32_t count = record[kRunUnitCount];
    return TextRun{record[kRunFirstUnit], count > 0 ? count : 0};
}

// Copies the cell's text to output + at; false when the store cannot deliver it.
bool copyCellText(FMTHandle handle, const TextRun &cell, uint16_t *output, uint32_t *at) {
    if (cell.count == 0) return true;
    if (CHGetItems(handle, FMT_CLASS_TEXT, cell.first, cell.count, output + *at) != 0)
        return false;  // a copy that did not happen is not text
    *at += uint32_t(cell.count);
    return true;
}

// Appends a literal run of the format through a lock of its units, released on every path.
bool appendRun(FMTHandle handle, const TextRun &run, uint16_t *output, uint32_t *at) {
    if (run.count == 0) return true;
    void *units = nullptr;
    // A host that reports success without a pointer has locked nothing to read.
    if (CHLockItemRange(handle, FMT_CLASS_TEXT, run.first, run.count, &units) != 0 || !units)
        return false;
    const uint16_t *source = static_cast<const uint16_t *>(units);
    for (int32_t i = 0; i < run.count; ++i) output[*at + uint32_t(i)] = source[i];
    CHUnlockItemRange(handle, FMT_CLASS_TEXT, run.first, run.count);
    *at += uint32_t(run.count);
    return true;
}

// The first class-0 item of the text format `formatId`, by the tag lookup of number formats
// (FindTagChangeId), so that both find the same format in any store; false when none is found.
bool findFormat(FMTHandle handle, int32_t formatId, int32_t *firstItem) {
    int32_t itemsLeft = qv::kMaxItemWalk;
    *firstItem = qv::findTagChangeId(handle, formatId, FMT_TAG_NUMBER_FORMAT, itemsLeft);
    return *firstItem != -1;
}

// Whether the format's items reach an end item within the walk bound.  Checked before anything is
// written: the output has no bound of its own, so a stored format whose items cycle through a
// text run would otherwise write that run once per step of the walk.
bool formatEnds(FMTHandle handle, int32_t id) {
    int32_t itemsLeft = qv::kMaxItemWalk;
    qv::ItemWalk walk(handle, id, itemsLeft);
    int32_t item[kItemWords];
    while (walk.next(item))
        if (item[kTypeWord] == FMT_ITEM_END) return true;
    return false;
}

// Writes the format's runs and the cell's text once per placeholder; false on a failed read.
bool applyFormat(FMTHandle handle, int32_t id, const TextRun &cell, uint16_t *output,
                 uint32_t *at) {
    int32_t itemsLeft = qv::kMaxItemWalk;
    qv::ItemWalk walk(handle, id, itemsLeft);
    int32_t item[kItemWords];
    while (walk.next(item)) {
        switch (item[kTypeWord]) {
        case FMT_ITEM_END:
            return true;
        case FMT_ITEM_TEXT_RUN:
            if (!appendRun(handle, runOf(item), output, at)) return false;
            break;
        case FMT_ITEM_TOKEN:
            if (item[kTokenCode] == FMT_TOKEN_NUMBER_TEXT &&
                !copyCellText(handle, cell, output, at))
                return false;
            break;
        default:
            break;  // colours, attributes and the like have no text here
        }
    }
    return false;  // a failed read, or no end item within the bound
}

}  // namespace

int qv::formatText(FMTContext *context, FMTHandle chunkHandle, uint16_t *output, int32_t formatId,
                   int32_t itemId, uint32_t flags) {
    FMTHandle handle = chunkHandle;
    if (handle == 0 && context) handle = context->words[FMT_CONTEXT_CHUNK_HANDLE];
    if (handle == 0) return 0;

    int32_t cellItem[kItemWords] = {};
    if (CHGetItem(handle, FMT_CLASS_ITEMS, itemId, cellItem, nullptr) != 0) return 0;
    if (cellItem[kTypeWord] != FMT_ITEM_TEXT_RUN) return 0;
    const TextRun cell = runOf(cellItem);

    uint32_t at = 0;
    if (!(flags & FMT_TEXT_APPLY_FORMAT))
        return copyCellText(handle, cell, output, &at) ? int(at) : 0;

    int32_t first = 0;
    if (!findFormat(handle, formatId, &first)) return 0;
    if (!formatEnds(handle, first)) return 0;
    if (!applyFormat(handle, first, cell, output, &at)) return 0;
    // A format that contributes no text at all shows the cell as it is.
    if (at == 0 && !copyCellText(handle, cell, output, &at)) return 0;
    return int(at);
}

extern "C" FMT_API int FMTFormatText(FMTContext *context, FMTHandle chunkHandle, uint16_t *output,
                                     int32_t reserved, int32_t formatId, int32_t itemId,
                                     uint32_t flags) {
    (void)reserved;
    return qv::formatText(context, chunkHandle, output, formatId, itemId, flags);
}
