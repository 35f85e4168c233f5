/*
 * Opens a workbook, compiles its formats once, and sends a sheet's cells through formatting
 * threads to a writer. A successful open() or openMemory() must come first: it builds the format
 * table and the per-format counters the other steps rely on. Reads add to the same counters, so
 * refused() and cut() report on the session since its last opening.
 */
#include "workbook_session.h"

#include <thread>

#include "qv_ut.h"

namespace qvsheet {

unsigned threadsFor(unsigned asked) {
    if (asked) return asked;
    unsigned cores = std::thread::hardware_concurrency();
    // Leaves one core free but gives at least one thread: 4 cores give 3, 16 give 6, and an
    // unknown count, which the library reports as 0, gives 1.
    unsigned n = cores > 1 ? cores - 1 : 1;
    return n < kMaxAutoThreads ? n : kMaxAutoThreads;
}

bool WorkbookSession::open(const std::string &path, uint64_t maxPartBytes, std::string &message) {
    return opened_.open(path, maxPartBytes, message) && prepareFormats(message);
}

bool WorkbookSession::openMemory(const void *data, size_t size, uint64_t maxPartBytes,
                                 std::string &message) {
    return opened_.openMemory(data, size, maxPartBytes, message) && prepareFormats(message);
}

bool WorkbookSession::prepareFormats(std::string &message) {
    formats_.reset(new FormatTable(opened_.book));
    if (!formats_->ok()) {
        message = "the General format cannot be compiled";
        return false;
    }
    // Both vectors are indexed by format slot, so they take the table's size; opening again starts
    // the counts at zero.
    refusedCells_.assign(formats_->size(), 0);
    cutCells_.assign(formats_->size(), 0);
    return true;
}

const SheetEntry *WorkbookSession::find(const std::string &name) const {
    for (const SheetEntry &s : opened_.book.sheets)
        if (s.name == name) return &s;
    // Names were tried first, so a sheet called "2" wins over the second sheet. At most nine
    // digits keep std::stoul in range.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos &&
        name.size() < 10) {
        size_t n = std::stoul(name);
        if (n >= 1 && n <= opened_.book.sheets.size()) return &opened_.book.sheets[n - 1];
    }
    return nullptr;
}

bool WorkbookSession::read(const SheetEntry &sheet, const ReadSettings &settings,
                           BatchWriter &writer, std::string &message) {
    // The names of months and days are the utility library's, one language for the process.
    QVUTSetLanguage(settings.locale == "de-DE" ? "de" : "en");
    SheetReadOptions options = settings.read;
    // Resolved here so that the reader's options and the number of formatters agree and are at
    // least 1.
    options.threads = threadsFor(options.threads);
    std::vector<std::unique_ptr<CellFormatter>> formatters;
    for (unsigned i = 0; i < options.threads; ++i) {
        formatters.emplace_back(new CellFormatter(*formats_, opened_.book, settings.locale,
                                                  settings.style));
        if (!formatters.back()->start(message)) return false;
    }
    bool read, written, outOfMemory;
    uint32_t row;
    {
        Pipeline pipeline(formatters, writer);
        read = opened_.readSheet(sheet, options, pipeline, message);
        written = pipeline.finish();
        outOfMemory = pipeline.outOfMemory();
        row = pipeline.outOfMemoryRow();
    }
    // The counts are added once the pipeline is gone and before its result is judged, so a read
    // that stops early still counts its cells.
    for (const auto &f : formatters)
        for (size_t i = 0; i < refusedCells_.size(); ++i) {
            refusedCells_[i] += f->refusedCells()[i];
            cutCells_[i] += f->cutCells()[i];
        }
    if (outOfMemory) {
        message = sheet.part + ": out of memory formatting the rows from " + std::to_string(row);
        return false;
    }
    // An empty message is how the caller knows the writer failed, even if the reader left a text
    // of its own.
    if (!written) message.clear();
    return read && written;
}

// Only slots some cell used are looked at: the others are not compiled.
std::vector<FormatCells> WorkbookSession::refused() const {
    std::vector<FormatCells> out;
    for (size_t i = 0; i < refusedCells_.size(); ++i) {
        if (!refusedCells_[i]) continue;
        const FormatSlot &slot = formats_->slot(uint32_t(i));
        out.push_back({slot.code, slot.refusal, refusedCells_[i]});
    }
    return out;
}

std::vector<FormatCells> WorkbookSession::cut() const {
    std::vector<FormatCells> out;
    for (size_t i = 0; i < cutCells_.size(); ++i)
        if (cutCells_[i]) out.push_back({formats_->slot(uint32_t(i)).code, "", cutCells_[i]});
    return out;
}

}  // namespace qvsheet
