/*
 * Collects cells that arrive in row and column order into batches and submits them to the sink. A
 * row is recorded only when a cell of a later row arrives or finish() is called, so a batch never
 * splits a row and finish() must come last. Cells outside the range are still checked for order
 * but not stored.
 */
#include "cell_batcher.h"

#include <charconv>

#include "options.h"

namespace qvsheet {

std::string storedDigits(double value) {
    // Plain digits between these magnitudes, as workbooks write their numbers; beyond them the
    // exponent form.
    constexpr double kPlainFrom = 1e-5, kPlainBelow = 1e15;
    // The sign is set aside for the comparison only. 0.00001 stays plain, while 1e15 is already
    // written as "1E+15".
    double magnitude = value < 0 ? -value : value;
    bool plain = value == 0 || (magnitude >= kPlainFrom && magnitude < kPlainBelow);
    char buffer[64];
    std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string digits(buffer, r.ptr);
    size_t e = digits.find('e');
    if (e != std::string::npos) digits[e] = 'E';
    return digits;
}

CellBatcher::CellBatcher(const SheetReadOptions &options, BatchSink &sink)
    : o_(options), sink_(sink), batch_(new Batch) {
    if (o_.haveRange) {
        // Rows count as handed on up to the one before the range, so with a range from row 5 and a
        // first cell in row 7 only rows 5 and 6 come out empty. startBatch() copies this value, so
        // it has to be set first.
        lastRow_ = o_.range.firstRow - 1;
        width_ = o_.range.lastColumn - o_.range.firstColumn + 1;
    }
    startBatch();
}

void CellBatcher::setLastColumn(uint32_t column) {
    if (!o_.haveRange && column <= kMaxColumns) width_ = column;
}

void CellBatcher::startBatch() {
    batch_->sequence = sequence_++;
    batch_->previousRow = lastRow_;
    batch_->firstColumn = o_.haveRange ? o_.range.firstColumn : 1;
}

bool CellBatcher::endRow() {
    // Nothing is recorded before the first cell or for a row whose cells all fell outside the
    // range. lastRow_ then stays put, which leaves that row in the gap before the next recorded
    // one.
    if (!row_ || batch_->cells.size() == rowStartCell_) return true;
    uint32_t fields = width_;
    // The width only grows: after a dimension of 4 columns, a cell in column 6 makes this row and
    // later ones 6 fields wide, while rows already recorded keep 4.
    if (!o_.haveRange && lastColumn_ > fields) fields = width_ = lastColumn_;
    batch_->rows.push_back(Row{row_, rowStartCell_, uint32_t(batch_->cells.size()), fields});
    lastRow_ = row_;
    rowStartCell_ = uint32_t(batch_->cells.size());
    if (batch_->cells.size() < kCellsPerBatch && batch_->texts.size() < kTextBytesPerBatch)
        return true;
    // startBatch() writes through batch_ straight after, so submit() must leave an empty batch
    // there.
    if (!sink_.submit(batch_)) return false;
    startBatch();
    rowStartCell_ = 0;
    return true;
}

CellBatcher::Step CellBatcher::cell(uint32_t row, uint32_t column, uint32_t style, CellKind kind,
                                    double number, uint32_t index, const char *text, size_t size,
                                    std::string &why) {
    if (row < 1 || row > kMaxRows) {
        why = "a row after the last row (1048576)";
        return Step::Failed;
    }
    if (column < 1 || column > kMaxColumns) {
        why = "a cell after the last column (XFD)";
        return Step::Failed;
    }
    if (row != row_) {
        if (row < row_) {
            why = "row " + std::to_string(row) + " after row " + std::to_string(row_);
            return Step::Failed;
        }
        // The old row is closed before row_ changes, because endRow() records it under row_. It
        // also moves rowStartCell_ to the end, so finish() after Done adds no second row.
        if (!endRow()) return Step::OutputFailed;
        if (o_.haveRange && row > o_.range.lastRow) return Step::Done;
        row_ = row;
        column_ = lastColumn_ = 0;
        rowStartCell_ = uint32_t(batch_->cells.size());
    } else if (column <= column_) {
        why = "out of order, after cell " + cellReference(row_, column_);
        return Step::Failed;
    }
    // column_ follows every accepted cell for the order check; lastColumn_ follows only stored
    // ones, since it sets the width.
    column_ = column;
    if (o_.haveRange && (row < o_.range.firstRow || column < o_.range.firstColumn ||
                         column > o_.range.lastColumn))
        return Step::Go;
    // The text offset is taken before the append, so it points at the start of this cell's own
    // text.
    Cell c{column, style, kind, number, index, uint32_t(batch_->texts.size()), uint32_t(size)};
    if (size) batch_->texts.append(text, size);
    batch_->cells.push_back(c);
    lastColumn_ = column;
    return Step::Go;
}

CellBatcher::Step CellBatcher::number(uint32_t row, uint32_t column, uint32_t style, double value,
                                      std::string &why) {
    if (!o_.keepStoredText) return cell(row, column, style, CellKind::Number, value, 0, "", 0, why);
    digits_ = storedDigits(value);
    return cell(row, column, style, CellKind::Number, value, 0, digits_.data(), digits_.size(),
                why);
}

bool CellBatcher::finish() {
    if (!endRow()) return false;
    if (batch_->rows.empty()) return true;
    return sink_.submit(batch_);
}

}  // namespace qvsheet
