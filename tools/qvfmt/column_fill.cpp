#include "column_fill.h"

#include "common/utf16.h"

namespace qvfmt {

void fillToWidth(const uint16_t *text, size_t count, size_t width, std::vector<uint16_t> &out) {
    out.clear();
    constexpr size_t kNoFill = SIZE_MAX;
    size_t at = kNoFill;
    uint16_t fill[2] = {0, 0};
    size_t fillUnits = 0, characters = 0;
    for (size_t i = 0; i < count; ++i) {
        if (text[i] != kFillMarker) {
            out.push_back(text[i]);
            if (!qv::tools::isLowSurrogate(text[i])) ++characters;
            continue;
        }
        // The fill character: one unit or a surrogate pair (the engine's cut of a long text
        // may have taken it).
        size_t units = 0;
        if (i + 1 < count) {
            const bool pair = qv::tools::isHighSurrogate(text[i + 1]) && i + 2 < count &&
                              qv::tools::isLowSurrogate(text[i + 2]);
            units = pair ? 2 : 1;
        }
        if (at == kNoFill && units) {
            at = out.size();
            fillUnits = units;
            for (size_t k = 0; k < units; ++k) fill[k] = text[i + 1 + k];
        }
        i += units;
    }
    if (at == kNoFill || characters >= width) return;
    // Room for every copy at once, then the copies into it.
    const size_t padding = (width - characters) * fillUnits;
    out.insert(out.begin() + std::ptrdiff_t(at), padding, 0);
    for (size_t k = 0; k < padding; ++k) out[at + k] = fill[k % fillUnits];
}

}  // namespace qvfmt
