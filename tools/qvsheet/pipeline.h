// Formatting in parallel: the reader hands batches of rows in, in sheet order (the sheet's one
// handler, or the segmented reader's ordering stage, both on the reader's thread); each of the
// formatters' threads takes the next batch, formats it, and whichever thread finishes the batch
// that is due writes it and every finished batch after it, so the output keeps the sheet's
// order.  At most a few batches per thread are in flight, so memory does not grow with the
// sheet.  With one formatter everything runs on the reader's thread, unless the writer may be
// called from another (a file's is: then the one formatter has a thread of its own).
#ifndef QV_QVSHEET_PIPELINE_H
#define QV_QVSHEET_PIPELINE_H

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cell_formatter.h"
#include "sheet_reader.h"

namespace qvsheet {

// Takes the formatted batches in sheet order, one at a time.
class BatchWriter {
public:
    // False when the output failed (nothing more is written, and reading stops).
    virtual bool write(const Batch &batch) = 0;
    // Whether batches may be written from a formatting thread, one at a time: then even one
    // formatter formats on a thread of its own, beside the reader's.
    virtual bool anyThread() const { return false; }

protected:
    ~BatchWriter() = default;
};

// The CSV records to a file, a batch's gaps (long runs of blank fields and records) written in
// pieces.
class FileWriter : public BatchWriter {
public:
    FileWriter(std::FILE *out, const OutputStyle &style)
        : out_(out), separator_(style.separator), lineEnd_(style.lineEnd) {}
    bool write(const Batch &batch) override;
    bool anyThread() const override { return true; }
    // The errno of the failed write (0 when none failed, or it left none).
    int error() const { return error_; }

private:
    std::FILE *out_;
    char separator_;
    const char *lineEnd_;
    int error_ = 0;
};

class Pipeline : public BatchSink {
public:
    Pipeline(const std::vector<std::unique_ptr<CellFormatter>> &formatters, BatchWriter &writer);
    ~Pipeline();
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    bool submit(std::unique_ptr<Batch> &batch) override;
    // Waits until every batch is written; false when a write failed.
    bool finish();
    // Whether a formatting thread ran out of memory (then finish is false as well), and the
    // first row of the batch it was formatting.
    bool outOfMemory() const { return outOfMemory_; }
    uint32_t outOfMemoryRow() const { return outOfMemoryRow_; }

private:
    const std::vector<std::unique_ptr<CellFormatter>> &formatters_;
    BatchWriter &writer_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable work_, space_;
    std::deque<std::unique_ptr<Batch>> pending_;
    std::map<uint64_t, std::unique_ptr<Batch>> done_;
    std::vector<std::unique_ptr<Batch>> free_;
    uint64_t nextWrite_ = 0;
    size_t inFlight_ = 0, maxInFlight_;
    bool closing_ = false, writing_ = false, failed_ = false;
    bool outOfMemory_ = false;
    uint32_t outOfMemoryRow_ = 0;

    void run(size_t formatter);
};

}  // namespace qvsheet

#endif
