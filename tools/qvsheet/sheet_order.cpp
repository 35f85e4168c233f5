/*
 * Puts the batches of the frame and of the runs into one sequence. Frame batches come through
 * submit(), runs through take(), which checks a run against the rows before it and widens its
 * rows; both end in handOn(), the one place where sequence and previous row are set. headRead()
 * must come before the first take().
 */
#include "sheet_order.h"

#include <utility>

namespace qvsheet {

SheetOrder::SheetOrder(BatchSink &out, const SheetReadOptions &options, std::string part)
    : out_(out), part_(std::move(part)) {
    if (options.haveRange) {
        lastRow_ = options.range.firstRow - 1;
        width_ = options.range.lastColumn - options.range.firstColumn + 1;
    }
}

bool SheetOrder::handOn(std::unique_ptr<Batch> &batch) {
    batch->sequence = sequence_++;
    batch->previousRow = lastRow_;
    // Needs a batch with at least one row.
    lastRow_ = batch->rows.back().number;
    if (out_.submit(batch)) return true;
    outputFailed_ = true;
    return false;
}

bool SheetOrder::submit(std::unique_ptr<Batch> &batch) { return handOn(batch); }

void SheetOrder::headRead(const SheetHandler &frame, TextPosition end) {
    rowSeen_ = frame.rowSeen();
    width_ = frame.width();
    position_ = end;
}

bool SheetOrder::take(RowRun &run) {
    TextPosition start = position_;
    if (run.firstRow && rowSeen_ && run.firstRow <= rowSeen_) {
        XmlFailure order{XmlFailure::Place::Line, start,
                         "row " + std::to_string(run.firstRow) + " after row " +
                             std::to_string(rowSeen_)};
        message_ = order.message(part_);
        return false;
    }
    if (run.failed) {
        message_ = run.failure.message(part_, PositionMap{TextPosition{1, kRunOpenBytes}, start});
        return false;
    }
    // A run's rows carry its own widest record so far: the sheet's is the wider of that and
    // the width before the run.
    uint32_t before = width_;
    // With a width of 5 before the run, rows of 2, 7 and 7 fields leave with 5, 7 and 7.
    for (std::unique_ptr<Batch> &batch : run.batches) {
        for (Row &row : batch->rows) {
            if (row.fields < before) row.fields = before;
            width_ = row.fields;
        }
        if (!handOn(batch)) return false;
    }
    if (run.rowSeen) rowSeen_ = run.rowSeen;
    position_ = PositionMap{TextPosition(), start}(run.extent);
    if (run.finished) finished_ = true;
    return !finished_;
}

}  // namespace qvsheet
