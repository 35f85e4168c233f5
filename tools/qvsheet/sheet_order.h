// The ordering stage of the segmented reader: takes the frame's batches and the runs' in sheet
// order, settles what crosses runs, and hands the batches on.  Settled here: the order of rows
// across runs ("row N after row M", as one reader says it), each batch's previous row (the empty
// rows between), the running width (a record has the fields of the widest row so far, or of
// the dimension), the sequence of batches, where each run starts in the part (for its
// messages), and the first fault in sheet order.
#ifndef QV_QVSHEET_SHEET_ORDER_H
#define QV_QVSHEET_SHEET_ORDER_H

#include <cstdint>
#include <memory>
#include <string>

#include "row_run.h"
#include "sheet_handler.h"
#include "sheet_reader.h"

namespace qvsheet {

class SheetOrder : public BatchSink {
public:
    SheetOrder(BatchSink &out, const SheetReadOptions &options, std::string part);

    // The frame handler's batches: their rows are settled already.
    bool submit(std::unique_ptr<Batch> &batch) override;
    // The frame's head is read up to `end`: the rows, width and place runs go on from.
    void headRead(const SheetHandler &frame, TextPosition end);
    // The next run; false when reading stops with it (see failed, finished, outputFailed).
    bool take(RowRun &run);

    uint32_t rowSeen() const { return rowSeen_; }
    uint32_t lastRow() const { return lastRow_; }
    uint32_t width() const { return width_; }
    TextPosition position() const { return position_; }  // where the next run starts

    bool failed() const { return !message_.empty(); }
    const std::string &message() const { return message_; }
    bool finished() const { return finished_; }
    bool outputFailed() const { return outputFailed_; }

private:
    BatchSink &out_;
    std::string part_;
    uint64_t sequence_ = 0;
    uint32_t rowSeen_ = 0, lastRow_ = 0, width_ = 0;
    TextPosition position_;
    std::string message_;
    bool finished_ = false, outputFailed_ = false;

    bool handOn(std::unique_ptr<Batch> &batch);
};

}  // namespace qvsheet

#endif
