#include "segmented_reader.h"

#include <memory>
#include <utility>

#include "progress.h"
#include "row_splitter.h"
#include "run_parsers.h"
#include "sheet_handler.h"
#include "sheet_order.h"
#include "xml_reader.h"

namespace qvsheet {

namespace {

// Bytes held without a cut, in runs, before the rest goes to the frame's parser as it comes
// (rows without numbers, or one enormous row, offer no cut).
constexpr size_t kRunsWithoutCut = 4;

class SegmentedReader : public ByteSink {
public:
    SegmentedReader(const SheetEntry &sheet, const Workbook &book,
                    const SheetReadOptions &options, BatchSink &sink, uint64_t declaredSize)
        : part_(sheet.part), runBytes_(options.runBytes), order_(sink, options, sheet.part),
          frameHandler_(book, options, order_), frame_(frameHandler_),
          parsers_(options.threads, book, options),
          progress_(printable(sheet.name), declaredSize) {
        buffer_.reserve(runBytes_ * 2);
    }

    // Once the sheet has what it shows, the rest still comes through, unparsed, so that the
    // archive checks the part to its end.
    bool bytes(const char *data, size_t size) override {
        progress_.advance(size);
        if (draining_) return true;
        if (!consume(data, size)) {
            draining_ = endedWell();
            stopped_ = !draining_;
        }
        return !stopped_;
    }

    // After the archive's read: the outcome, as readSheet's.
    bool finish(bool read, const std::string &why, std::string &message);

private:
    enum class Stage { Head, Runs, Tail };

    std::string part_;
    size_t runBytes_;
    SheetOrder order_;
    SheetHandler frameHandler_;
    XmlParser frame_;
    RunParsers parsers_;
    Progress progress_;
    RowSplitter splitter_;
    std::string buffer_;  // from the last cut (or the start) on, not yet handed on
    Stage stage_ = Stage::Head;
    TextPosition headEnd_;  // where the frame's parser was when the runs began
    PositionMap frameMap_;  // its positions from the tail on
    int runDepth_ = 0;
    bool stopped_ = false, frameStopped_ = false, draining_ = false;

    // Whether reading stopped because nothing after this place is shown (no fault).
    bool endedWell() const {
        if (order_.failed() || order_.outputFailed() || frameHandler_.outputFailed()) return false;
        return order_.finished() || (frameHandler_.finished() && !frameHandler_.failed());
    }

    bool consume(const char *data, size_t size);
    bool cut(size_t at);
    bool settle(bool all);
    bool toTail();
    bool feedFrame(const char *data, size_t size) {
        if (frame_.parse(data, size, false)) return true;
        frameStopped_ = true;
        return false;
    }
    bool flushFrame(std::string &message) {
        if (frameHandler_.flush()) return true;
        message.clear();
        return false;
    }
};

bool SegmentedReader::consume(const char *data, size_t size) {
    if (stage_ == Stage::Tail) return feedFrame(data, size);
    buffer_.append(data, size);
    for (;;) {
        // A cut at 0 would make an empty piece: the head has its prolog, a run its first row.
        size_t minCut = stage_ == Stage::Head || runBytes_ == 0 ? 1 : runBytes_;
        RowSplitter::Event event = splitter_.scan(buffer_.data(), buffer_.size(), minCut);
        size_t at = splitter_.position();
        switch (event) {
            case RowSplitter::Event::NeedMore:
                if (buffer_.size() > kRunsWithoutCut * runBytes_) return toTail();
                return settle(false);
            case RowSplitter::Event::Cut:
                if (!cut(at)) return false;
                break;
            case RowSplitter::Event::Tail:
                if (stage_ == Stage::Runs && at > 0 && !cut(at)) return false;
                return toTail();
            case RowSplitter::Event::Stop: return toTail();
        }
    }
}

// Hands the bytes before `at` on: the frame's head to its parser, a run to the run parsers.
bool SegmentedReader::cut(size_t at) {
    std::string piece(buffer_, 0, at);
    buffer_.erase(0, at);
    splitter_.shift(at);
    if (stage_ == Stage::Head) {
        headEnd_ = advance(TextPosition(), piece.data(), piece.size());
        if (!feedFrame(piece.data(), piece.size()) || !frameHandler_.flush()) return false;
        order_.headRead(frameHandler_, headEnd_);
        parsers_.setEncoding(frame_.encoding());
        runDepth_ = splitter_.dataDepth() - 1;
        stage_ = Stage::Runs;
        return true;
    }
    std::unique_ptr<RowRun> run(new RowRun);
    run->bytes = std::move(piece);
    parsers_.add(std::move(run), runDepth_);
    return settle(false);
}

// Settles the parsed runs in order: those ready, or (`all`) every one in flight; waits for the
// oldest while the parsers are full.
bool SegmentedReader::settle(bool all) {
    while (!parsers_.empty() && (all || parsers_.full() || parsers_.oldestReady())) {
        std::unique_ptr<RowRun> run = parsers_.next();
        if (!order_.take(*run)) return false;
    }
    return true;
}

// From here on the frame's parser reads the rest, as it comes.
bool SegmentedReader::toTail() {
    if (stage_ == Stage::Runs) {
        if (!settle(true)) return false;
        frameHandler_.resume(order_.rowSeen(), order_.lastRow(), order_.width());
        frameMap_ = PositionMap{headEnd_, order_.position()};
    }
    stage_ = Stage::Tail;
    std::string rest;
    rest.swap(buffer_);
    return feedFrame(rest.data(), rest.size());
}

bool SegmentedReader::finish(bool read, const std::string &why, std::string &message) {
    if (!read && !why.empty()) {  // damaged or too large, wherever the sheet's cells ended
        message = part_ + ": " + why;
        return false;
    }
    if (!draining_) {
        if (!stopped_ && stage_ != Stage::Tail) stopped_ = !toTail();
        if (!stopped_ && read && !frame_.parse("", 0, true)) frameStopped_ = true;
    }
    if (order_.outputFailed() || frameHandler_.outputFailed()) {
        message.clear();
        return false;
    }
    if (order_.failed()) {
        message = order_.message();
        return false;
    }
    if (order_.finished()) return true;
    if (frameHandler_.finished() && !frameHandler_.failed()) return flushFrame(message);
    if (frameStopped_ || !read) {
        message = frame_.failure(why).message(part_, frameMap_);
        return false;
    }
    return flushFrame(message);
}

}  // namespace

bool readSheetSegmented(const Archive &archive, const SheetEntry &sheet, const Workbook &book,
                        const SheetReadOptions &options, BatchSink &sink, std::string &message) {
    SegmentedReader reader(sheet, book, options, sink, archive.declaredSize(sheet.part));
    std::string why;
    bool read = archive.read(sheet.part, reader, why);
    return reader.finish(read, why, message);
}

}  // namespace qvsheet
