// Collects the items of one section: tokens, text runs (adjacent literal text becomes one run),
// the character word of a quoted "/", and the colour.  It counts the
// tokens the engine will compile, and refuses a section beyond the engine's 256.
#ifndef QV_TOOLS_ITEM_SINK_H
#define QV_TOOLS_ITEM_SINK_H

#include <cstdint>
#include <string>
#include <vector>

#include "qv_formatcode.h"

namespace qv::formatcode {

class ItemSink {
public:
    // `textSection`: the items are read by FMTFormatText only, where a "/" is plain text.
    ItemSink(std::vector<uint16_t> &units, int32_t section, bool textSection)
        : units_(units), section_(section), textSection_(textSection) {}

    void text(const std::u16string &units, int32_t column);
    void token(int32_t code, int32_t column);
    void colour(int32_t index, int32_t column);

    // Ends the section: flushes pending text and returns its items.
    std::vector<QVFCItem> finish();
    int32_t tokens() const { return tokens_; }
    int32_t literalUnits() const { return literalUnits_; }

private:
    std::vector<uint16_t> &units_;
    int32_t section_;
    bool textSection_;
    std::vector<QVFCItem> items_;
    std::u16string pending_;
    int32_t pendingColumn_ = 0;
    int32_t tokens_ = 0;
    int32_t literalUnits_ = 0;

    void flush();
    void run(const std::u16string &units, int32_t column);
    void item(int32_t type, int32_t w1, int32_t w2, int32_t column);
    void countTokens(int32_t n, int32_t column);
};

}  // namespace qv::formatcode

#endif
