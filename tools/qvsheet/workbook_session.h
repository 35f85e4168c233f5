// An open workbook and what reading its sheets as displayed takes: the archive, the workbook's
// parts, its formats compiled once, and a formatter per thread for each read.  What the qvsheet
// command and the library's C entry points (qv_sheet.h) both read through.
#ifndef QV_QVSHEET_WORKBOOK_SESSION_H
#define QV_QVSHEET_WORKBOOK_SESSION_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive.h"
#include "cell_formatter.h"
#include "format_table.h"
#include "open_book.h"
#include "pipeline.h"
#include "sheet_reader.h"
#include "workbook.h"

namespace qvsheet {

// Parsing and formatting threads (of each) when none are asked for: beyond six, inflating the
// sheet and cutting it into runs (one thread each) are the bound.
constexpr unsigned kMaxAutoThreads = 6;

// The threads a read takes: `asked`, or for 0 one fewer than the machine's cores, at most
// kMaxAutoThreads.
unsigned threadsFor(unsigned asked);

struct ReadSettings {
    std::string locale = "en-US";
    OutputStyle style;
    SheetReadOptions read;  // its `threads` is the formatters' count too (0: by the machine)
};

// A format and a count of the cells its reads showed: in General, for a code the compiler
// refused (with the reason); cut, for texts the engine cut at its limit.
struct FormatCells {
    std::string code, reason;
    uint64_t cells;
};

class WorkbookSession {
public:
    // Opens the file (or bytes that outlive the session) and reads the workbook's parts; false
    // with a message (naming the part, when one is at fault).  The one place where a workbook
    // is opened, for the command and the library alike: the reader for a kind of file (.xlsx,
    // .xlsb or .xls) is chosen by its content (open_book.h).
    bool open(const std::string &path, uint64_t maxPartBytes, std::string &message);
    bool openMemory(const void *data, size_t size, uint64_t maxPartBytes, std::string &message);

    const Workbook &book() const { return opened_.book; }
    // The sheet named so, else numbered so (1-based); nullptr when none is.
    const SheetEntry *find(const std::string &name) const;

    // Reads the sheet and hands its formatted batches to the writer in sheet order.  False with
    // a message that names the part (and line and cell), or an empty one when the writer failed.
    bool read(const SheetEntry &sheet, const ReadSettings &settings, BatchWriter &writer,
              std::string &message);

    // The refused formats some read met, with the cells they showed in General.
    std::vector<FormatCells> refused() const;
    // The formats whose texts some read cut, with the cells cut.
    std::vector<FormatCells> cut() const;

private:
    OpenBook opened_;
    std::unique_ptr<FormatTable> formats_;
    std::vector<uint64_t> refusedCells_, cutCells_;  // by format slot

    // The format table of the opened workbook, and the counts kept beside it.
    bool prepareFormats(std::string &message);
};

}  // namespace qvsheet

#endif
