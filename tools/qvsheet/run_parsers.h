// Parses runs of rows on threads of their own, each run by a parser and a sheet handler of its
// own, and gives them back in the order they came; with one thread each run is parsed on the
// caller's, as it is added.  At most a few runs per thread are in flight: the reader waits for
// the oldest before it adds more.
#ifndef QV_QVSHEET_RUN_PARSERS_H
#define QV_QVSHEET_RUN_PARSERS_H

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "row_run.h"
#include "sheet_reader.h"
#include "workbook.h"

namespace qvsheet {

class RunParsers {
public:
    RunParsers(unsigned threads, const Workbook &book, const SheetReadOptions &options);
    ~RunParsers();
    RunParsers(const RunParsers &) = delete;
    RunParsers &operator=(const RunParsers &) = delete;

    // The encoding the sheet declared (null for UTF-8), for runs added from now on.
    void setEncoding(const char *encoding) { encoding_ = encoding; }
    // `depth`: the elements open where the run starts (sheetData and those around it).
    void add(std::unique_ptr<RowRun> run, int depth);
    bool empty() const { return order_.empty(); }
    bool full() const { return order_.size() >= maxInFlight_; }
    // Whether the oldest run is parsed (false when none is in flight).
    bool oldestReady();
    // The oldest run, once parsed; null when none is in flight.
    std::unique_ptr<RowRun> next();

private:
    struct Job {
        std::unique_ptr<RowRun> run;
        int depth = 0;
        const char *encoding = nullptr;
        bool parsed = false;
    };
    const Workbook &book_;
    const SheetReadOptions &options_;
    size_t maxInFlight_;
    const char *encoding_ = nullptr;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable work_, parsed_;
    std::deque<std::shared_ptr<Job>> order_, queue_;
    bool closing_ = false;

    void work();
    void parseGuarded(Job &job) const;
    void parse(Job &job) const;
    static void parsed(RowRun &run);
    void stop();
};

}  // namespace qvsheet

#endif
