// Writes a compiled program into our chunk store, in order, so that its items get consecutive
// ids and the engine's walk from the first one meets them as laid out.
#include <cstring>

#include "format_code.h"
#include "qv_ch.h"

namespace qv::formatcode {

int32_t writeProgram(const Program &p, FMTHandle store, int32_t key, int32_t textKey,
                     QVFCPlacement *placement) {
    int32_t first = -1, textFirst = -1;
    for (size_t i = 0; i < p.items.size(); ++i) {
        const QVFCItem &it = p.items[i];
        int32_t id;
        if (it.type == FMT_ITEM_TEXT_RUN) {
            size_t offset = size_t(it.words[0]), count = size_t(it.words[1]);
            if (offset > p.units.size() || count > p.units.size() - offset) return -1;
            id = QVCHAppendTextRun(store, p.units.data() + offset, int32_t(count));
        } else if (it.type == FMT_ITEM_VALUE) {
            // The bound as a little-endian double, whatever the host's byte order.
            uint64_t bits;
            std::memcpy(&bits, &it.bound, sizeof bits);
            uint8_t bytes[sizeof bits];
            for (size_t b = 0; b < sizeof bits; ++b) bytes[b] = uint8_t(bits >> (8 * b));
            id = QVCHAppendValue(store, bytes, int32_t(sizeof bytes), 0, FMT_KIND_DOUBLE_LE);
        } else {
            id = QVCHAppendItem(store, it.type, it.words[0], it.words[1], it.words[2]);
        }
        if (id == QVCH_ERROR) return -1;
        // Hosts reach a section's own items at the first id plus the item's index.
        if (i > 0 && id != first + int32_t(i)) return -1;
        if (i == 0) first = id;
        if (int32_t(i) == p.textSectionItem) textFirst = id;
    }
    if (first == -1) return -1;
    if (QVCHAppendTag(store, first, FMT_TAG_NUMBER_FORMAT, key) == QVCH_ERROR) return -1;
    if (textFirst != -1 &&
        QVCHAppendTag(store, textFirst, FMT_TAG_NUMBER_FORMAT, textKey) == QVCH_ERROR)
        return -1;
    if (placement) {
        placement->formatId = first;
        placement->textKey = textFirst != -1 ? textKey : -1;
    }
    return 0;
}

}  // namespace qv::formatcode
