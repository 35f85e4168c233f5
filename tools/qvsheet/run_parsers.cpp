#include "run_parsers.h"

#include <new>
#include <system_error>

#include "plain_rows.h"
#include "sheet_handler.h"

namespace qvsheet {

namespace {

// Runs in flight per thread: one being parsed, one waiting, one parsed and waiting its turn.
constexpr size_t kRunsPerThread = 3;

// Keeps a run's batches as its handler fills them.
class RunBatches : public BatchSink {
public:
    explicit RunBatches(RowRun &run) : run_(run) {}
    bool submit(std::unique_ptr<Batch> &batch) override {
        run_.batches.push_back(std::move(batch));
        // The filled batch was moved away, so the handler gets a new one to go on with.
        batch.reset(new Batch);
        return true;
    }

private:
    RowRun &run_;
};

}  // namespace

RunParsers::RunParsers(unsigned threads, const Workbook &book, const SheetReadOptions &options)
    : book_(book), options_(options),
      maxInFlight_(threads > 1 ? kRunsPerThread * threads : 1) {
    if (threads <= 1) return;  // each run is parsed as it is added
    try {
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back(&RunParsers::work, this);
    } catch (const std::system_error &) {  // the threads started end before the error goes on
        stop();
        throw;
    }
}

RunParsers::~RunParsers() { stop(); }

void RunParsers::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    work_.notify_all();
    for (std::thread &t : threads_) t.join();
    threads_.clear();
}

void RunParsers::add(std::unique_ptr<RowRun> run, int depth) {
    auto job = std::make_shared<Job>();
    job->run = std::move(run);
    job->depth = depth;
    job->encoding = encoding_;
    if (threads_.empty()) {
        parseGuarded(*job);
        job->parsed = true;
        order_.push_back(job);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    order_.push_back(job);
    queue_.push_back(job);
    work_.notify_one();
}

bool RunParsers::oldestReady() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !order_.empty() && order_.front()->parsed;
}

std::unique_ptr<RowRun> RunParsers::next() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (order_.empty()) return nullptr;
    parsed_.wait(lock, [this] { return order_.front()->parsed; });
    std::unique_ptr<RowRun> run = std::move(order_.front()->run);
    order_.pop_front();
    return run;
}

void RunParsers::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return !queue_.empty() || closing_; });
        if (closing_) return;
        std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        parseGuarded(*job);
        lock.lock();
        job->parsed = true;
        parsed_.notify_all();
    }
}

void RunParsers::parseGuarded(Job &job) const {
    try {
        parse(job);
    } catch (const std::bad_alloc &) {  // the run fails, as a fault at its start would
        job.run->failed = true;
        job.run->failure.text = "out of memory";
    }
}

// The run through the plain-form reader; when it declines, again from its start through expat
// (see plain_rows.h), with a handler and batches made afresh.
void RunParsers::parse(Job &job) const {
    RowRun &run = *job.run;
    const std::string &b = run.bytes;
    if (!job.encoding) {
        bool plain = false;
        try {
            RunBatches batches(run);
            SheetHandler handler(book_, options_, batches, true);
            plain = readPlainRows(b.data(), b.size(), job.depth, handler) && handler.flush();
            if (plain) {
                run.firstRow = handler.firstRow();
                run.rowSeen = handler.rowSeen();
            }
        } catch (const std::bad_alloc &) {  // expat's reading says where memory ran out
        }
        if (plain) return parsed(run);
        run.batches.clear();
    }
    RunBatches batches(run);
    SheetHandler handler(book_, options_, batches, true);
    XmlParser parser(handler, job.depth, job.encoding);
    bool ok = parser.parse(kRunOpen, kRunOpenBytes, false) &&
              parser.parse(b.data(), b.size(), false) &&
              parser.parse(kRunClose, kRunCloseBytes, true);
    run.finished = !ok && handler.finished() && !handler.failed();
    run.failed = !ok && !run.finished;
    if (run.failed) run.failure = parser.failure(std::string());
    else handler.flush();
    run.firstRow = handler.firstRow();
    run.rowSeen = handler.rowSeen();
    parsed(run);
}

void RunParsers::parsed(RowRun &run) {
    run.extent = advance(TextPosition(), run.bytes.data(), run.bytes.size());
    std::string().swap(run.bytes);
}

}  // namespace qvsheet
