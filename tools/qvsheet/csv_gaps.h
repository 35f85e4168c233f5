// The CSV of a batch with its gaps expanded (see Gap in batch.h), handed to a writer in pieces
// of at most kGapPieceBytes, so that the memory a gap takes does not depend on its length.
#ifndef QV_QVSHEET_CSV_GAPS_H
#define QV_QVSHEET_CSV_GAPS_H

#include <cstdint>
#include <cstring>

#include "batch.h"

namespace qvsheet {

// Separators (or empty records) up to this many bytes are written into the output itself.
constexpr size_t kGapPieceBytes = 64 * 1024;

// Writes the gap, its separators alone (no records) or its empty records, in pieces;
// `write(data, size)` returns false to stop.
template <typename Write>
bool writeGap(const Gap &gap, char separator, const char *lineEnd, Write &write) {
    static_assert(kGapPieceBytes > 16, "a piece holds a line end");
    char piece[kGapPieceBytes];
    const size_t endBytes = std::strlen(lineEnd);
    auto separators = [&](uint64_t n) {
        std::memset(piece, separator, n < kGapPieceBytes ? size_t(n) : kGapPieceBytes);
        for (; n > 0;) {
            size_t k = n < kGapPieceBytes ? size_t(n) : kGapPieceBytes;
            if (!write(piece, k)) return false;
            n -= k;
        }
        return true;
    };
    if (gap.records == 0) return separators(gap.separators);
    const size_t record = size_t(gap.separators) + endBytes;
    if (record > kGapPieceBytes) {  // a record longer than a piece: its separators, then its end
        for (uint64_t r = 0; r < gap.records; ++r)
            if (!separators(gap.separators) || !write(lineEnd, endBytes)) return false;
        return true;
    }
    // As many whole records as a piece holds, written as often as needed.
    const size_t perPiece = kGapPieceBytes / record;
    for (size_t i = 0; i < perPiece; ++i) {
        std::memset(piece + i * record, separator, gap.separators);
        std::memcpy(piece + i * record + gap.separators, lineEnd, endBytes);
    }
    for (uint64_t left = gap.records; left > 0;) {
        size_t k = left < perPiece ? size_t(left) : perPiece;
        if (!write(piece, k * record)) return false;
        left -= k;
    }
    return true;
}

// The batch's output with its gaps in their places.
template <typename Write>
bool writeCsv(const Batch &batch, char separator, const char *lineEnd, Write write) {
    size_t from = 0;
    for (const Gap &gap : batch.gaps) {
        if (gap.at > from && !write(batch.output.data() + from, gap.at - from)) return false;
        from = gap.at;
        if (!writeGap(gap, separator, lineEnd, write)) return false;
    }
    return from == batch.output.size() ||
           write(batch.output.data() + from, batch.output.size() - from);
}

}  // namespace qvsheet

#endif
