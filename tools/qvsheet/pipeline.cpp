/*
 * Moves batches of rows from the reader through formatting to an ordered writer. submit() queues a
 * batch, run() formats it on a worker and parks it in done_, and whichever worker finds no write
 * in progress writes the batches that have come due. One mutex guards the queues, counters and
 * flags, and is released while a batch is formatted or written. Sequence numbers must run from 0
 * without gaps, since writing waits at nextWrite_. finish() drains what is queued and joins the
 * workers.
 */
#include "pipeline.h"

#include <cerrno>
#include <new>
#include <system_error>

#include "csv_gaps.h"

namespace qvsheet {

namespace {

// Batches in flight per formatting thread: one being formatted, one waiting, and room for the
// writer to lag behind.
constexpr size_t kBatchesPerThread = 3;

}  // namespace

Pipeline::Pipeline(const std::vector<std::unique_ptr<CellFormatter>> &formatters,
                   BatchWriter &writer)
    : formatters_(formatters), writer_(writer),
      maxInFlight_(kBatchesPerThread * formatters.size()) {
    if (formatters_.size() <= 1 && !writer_.anyThread()) return;
    try {
        for (size_t i = 0; i < formatters_.size(); ++i)
            threads_.emplace_back(&Pipeline::run, this, i);
    } catch (const std::system_error &) {  // the threads started end before the error goes on
        // The destructor does not run for an object whose constructor throws, and destroying a
        // joinable std::thread terminates the program.
        finish();
        throw;
    }
}

Pipeline::~Pipeline() { finish(); }

bool FileWriter::write(const Batch &batch) {
    auto piece = [this](const char *data, size_t size) {
        return std::fwrite(data, 1, size, out_) == size;
    };
    if (writeCsv(batch, separator_, lineEnd_, piece)) return true;
    error_ = errno;  // one writer at a time: the writing thread, or the reader's
    return false;
}

bool Pipeline::submit(std::unique_ptr<Batch> &batch) {
    if (threads_.empty()) {
        formatters_[0]->format(*batch);
        if (!writer_.write(*batch)) failed_ = true;
        batch->clear();
        return !failed_;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // A batch counts as in flight until it is written, so finished ones waiting their turn hold
    // the reader back too: 4 formatters allow 12.
    space_.wait(lock, [this] { return inFlight_ < maxInFlight_ || failed_; });
    if (failed_) return false;
    pending_.push_back(std::move(batch));
    ++inFlight_;
    work_.notify_one();
    if (free_.empty()) {
        batch.reset(new Batch);
    } else {
        batch = std::move(free_.back());
        free_.pop_back();
    }
    return true;
}

void Pipeline::run(size_t formatter) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return !pending_.empty() || closing_; });
        // closing_ ends a worker only once pending_ is empty, so batches already queued are still
        // handled.
        if (pending_.empty()) return;
        std::unique_ptr<Batch> batch = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        bool formatted = true;
        try {
            formatters_[formatter]->format(*batch);
        } catch (const std::bad_alloc &) {  // nothing more is written; the reader stops
            formatted = false;
        }
        lock.lock();
        if (!formatted) {
            if (!outOfMemory_ && !batch->rows.empty()) outOfMemoryRow_ = batch->rows.front().number;
            outOfMemory_ = failed_ = true;
            space_.notify_all();
        }
        uint64_t sequence = batch->sequence;
        // A batch that failed to format is parked as well; otherwise nextWrite_ would stop at its
        // number.
        done_[sequence] = std::move(batch);
        // If 5 and 6 finish while 4 is being written, their workers move on and the writing one
        // finds both, because it searches done_ again under the lock before clearing writing_.
        if (writing_) continue;  // the writing thread will find it
        writing_ = true;
        for (auto due = done_.find(nextWrite_); due != done_.end(); due = done_.find(nextWrite_)) {
            std::unique_ptr<Batch> b = std::move(due->second);
            done_.erase(due);
            bool skip = failed_;  // after a failed write nothing more is written
            lock.unlock();
            bool ok = !skip && writer_.write(*b);
            b->clear();
            lock.lock();
            if (!ok) failed_ = true;
            ++nextWrite_;
            --inFlight_;
            free_.push_back(std::move(b));
            space_.notify_all();
        }
        writing_ = false;
    }
}

bool Pipeline::finish() {
    if (!threads_.empty()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        work_.notify_all();
        for (std::thread &t : threads_) t.join();
        threads_.clear();
    }
    // Read without the lock, as no worker is left; a second call, such as the destructor's, joins
    // nothing.
    return !failed_;
}

}  // namespace qvsheet
