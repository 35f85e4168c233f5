// The C entry points of libqv_sheet (qv_sheet.h) over the workbook session: no exception
// crosses them, and every failure is filled into the caller's QVSheetError.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "options.h"
#include "qv_sheet.h"
#include "workbook_session.h"

// The opened workbook behind the C handle. Strings handed out by QVSheetName point into `session`
// and those by QVSheetRefusedCode and QVSheetRefusedReason into `refused`, so the former end with
// the book and the latter already when a later read replaces the list.
struct QVSheetBook {
    qvsheet::WorkbookSession session;
    std::vector<qvsheet::FormatCells> refused;
};

namespace {

using namespace qvsheet;

// One GiB (1,073,741,824 bytes), taken when the caller passes 0 as the limit.
constexpr uint64_t kDefaultMaxPartBytes = uint64_t(1) << 30;

// snprintf cuts a text that does not fit and still ends it with a zero byte. The text goes through
// "%s", so a percent sign from a file's content is not read as a format.
void copy(char *to, size_t size, const std::string &from) {
    std::snprintf(to, size, "%s", from.c_str());
}

bool endsWith(const std::string &text, const char *end) {
    size_t n = std::strlen(end);
    // The size is compared first because text.size() - n would wrap around for a text shorter than
    // `end`.
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// The part a message starts with: the text before its first ':' or ',' when it names a part
// of the archive; empty otherwise.
std::string leadingPart(const std::string &message) {
    // "xl/styles.xml: bad" gives "xl/styles.xml". "out of memory" has neither mark, so the whole
    // text comes back and its equal length rejects it; "cell B7: ..." falls to the test for a
    // space.
    std::string part = message.substr(0, message.find_first_of(":,"));
    if (part.size() == message.size() || part.find(' ') != std::string::npos) return "";
    return endsWith(part, ".xml") || endsWith(part, ".rels") || endsWith(part, ".bin") ? part
                                                                                          : "";
}

// The reference after the first "cell " that is followed by one ("cell B7"), or empty.
std::string cellOf(const std::string &message) {
    for (size_t at = message.find("cell "); at != std::string::npos;
         at = message.find("cell ", at + 1)) {
        // Skips a "cell " that is the tail of a longer word; the search then goes on one character
        // further.
        if (at > 0 && std::isalnum(static_cast<unsigned char>(message[at - 1]))) continue;
        size_t i = at + 5, letters = 0, digits = 0;
        while (i < message.size() && std::isupper(static_cast<unsigned char>(message[i])))
            ++i, ++letters;
        while (i < message.size() && std::isdigit(static_cast<unsigned char>(message[i])))
            ++i, ++digits;
        // A reference must stop at a character that is neither letter nor digit, so "cell B7x"
        // gives nothing.
        bool ends = i == message.size() || !std::isalnum(static_cast<unsigned char>(message[i]));
        // Tests the shape alone: one to three capitals and one to seven digits, as long as
        // XFD1048576 at most. "cell after the last column" has no capitals there and is passed
        // over.
        if (letters >= 1 && letters <= 3 && digits >= 1 && digits <= 7 && ends)
            return message.substr(at + 5, letters + digits);
    }
    return "";
}

// Fills the error from a reader's message, which names its part first ("xl/styles.xml: ...",
// "xl/worksheets/sheet1.xml, line 3, column 9: ...") and a cell as "cell B7".  `part` is the
// part the message is known to start with (a sheet's), else one is looked for by its name.
void report(QVSheetError *error, const std::string &message, const std::string &part = "") {
    if (!error) return;
    // Clearing comes first, so a field that the message gives nothing for stays zero or empty. An
    // empty message therefore resets the error, which is how success is reported.
    std::memset(error, 0, sizeof *error);
    copy(error->message, sizeof error->message, message);
    // The known part wins when the message starts with it, since a sheet's part may have a name
    // that leadingPart would not recognize.
    std::string named = !part.empty() && message.compare(0, part.size(), part) == 0
                            ? part
                            : leadingPart(message);
    copy(error->part, sizeof error->part, named);
    const char kLine[] = ", line ";
    if (!named.empty() && message.compare(named.size(), sizeof kLine - 1, kLine) == 0) {
        size_t i = named.size() + sizeof kLine - 1;
        uint64_t line = 0;
        // The bound is tested before each digit: a value below 2^60 times ten plus nine still fits
        // in 64 bits, so a long row of digits cannot wrap.
        while (i < message.size() && std::isdigit(static_cast<unsigned char>(message[i])) &&
               line < (uint64_t(1) << 60))
            line = line * 10 + uint64_t(message[i++] - '0');
        error->line = line;
    }
    copy(error->cell, sizeof error->cell, cellOf(message));
}

// Shared by both ways of opening: `open` gets the new session and a message to fill, and returns
// whether it succeeded. A returned book belongs to the caller, who ends it with QVSheetClose; a
// refused one gives null and the message in `error`.
template <typename Open>
QVSheetBook *openWith(Open open, QVSheetError *error) {
    try {
        QVSheetBook *book = new QVSheetBook;
        std::string message;
        if (open(book->session, message)) {
            report(error, "");
            return book;
        }
        delete book;
        report(error, message);
    } catch (const std::bad_alloc &) {
        report(error, "out of memory");
    } catch (...) {
        report(error, "internal error");
    }
    return nullptr;
}

// Hands each formatted batch to the caller as arrays.
class CallbackWriter : public BatchWriter {
public:
    // `user` is not looked at here, just passed back to the callback.
    CallbackWriter(QVSheetRowsCallback callback, void *user) : callback_(callback), user_(user) {}
    bool stopped = false;

    bool write(const Batch &batch) override {
        // The vectors are members so that their storage is reused from batch to batch.
        rowNumbers_.clear();
        rowEnds_.clear();
        columns_.clear();
        for (const Row &row : batch.rows) {
            rowNumbers_.push_back(row.number);
            rowEnds_.push_back(row.endCell);
        }
        for (const Cell &c : batch.cells) columns_.push_back(c.column);
        // The initializers follow the order of QVSheetRows' fields and must change with it. The
        // arrays belong to this writer and to the batch, so the callback must copy what it wants
        // to keep. Row ends count cells from the batch's start: rows of 2 and 3 cells give 2 and
        // 5, each row starting where the one before ended.
        QVSheetRows rows{rowNumbers_.size(),  rowNumbers_.data(),       rowEnds_.data(),
                         columns_.size(),     columns_.data(),          batch.shownKinds.data(),
                         batch.output.data(), batch.textOffsets.data(), batch.firstColumn};
        // Any result but 0 asks to stop. `stopped` lets QVSheetRead tell this from a failure, as
        // both come back from the session as false.
        if (callback_(user_, &rows) == 0) return true;
        stopped = true;
        return false;
    }

private:
    QVSheetRowsCallback callback_;
    void *user_;
    std::vector<uint32_t> rowNumbers_, rowEnds_, columns_;
};

}  // namespace

extern "C" {

void QVSheetDefaultOptions(QVSheetOptions *options) {
    if (!options) return;
    std::memset(options, 0, sizeof *options);
    // Set by name, after the clearing, so that the default does not depend on which rule set has
    // the value 0.
    options->rules = QVSHEET_RULES_SPREADSHEET;
}

int32_t QVSheetParseRange(const char *text, QVSheetOptions *options) {
    if (!text || !options) return -1;
    CellRange range;
    try {
        // Parsed into a local range first: on failure the caller's options stay as they were, and
        // on success just the four range fields change.
        if (!parseRange(text, &range)) return -1;
    } catch (...) {
        return -1;
    }
    options->firstRow = range.firstRow;
    options->firstColumn = range.firstColumn;
    options->lastRow = range.lastRow;
    options->lastColumn = range.lastColumn;
    return 0;
}

QVSheetBook *QVSheetOpen(const char *path, uint64_t maxPartBytes, QVSheetError *error) {
    if (!path) {
        report(error, "no file named");
        return nullptr;
    }
    uint64_t limit = maxPartBytes ? maxPartBytes : kDefaultMaxPartBytes;
    return openWith([&](WorkbookSession &s, std::string &m) { return s.open(path, limit, m); },
                    error);
}

QVSheetBook *QVSheetOpenMemory(const void *data, size_t size, uint64_t maxPartBytes,
                               QVSheetError *error) {
    // A null pointer is refused only together with a size; null with size 0 goes on to the
    // session, which judges it as an empty input.
    if (!data && size) {
        report(error, "no bytes");
        return nullptr;
    }
    uint64_t limit = maxPartBytes ? maxPartBytes : kDefaultMaxPartBytes;
    return openWith(
        [&](WorkbookSession &s, std::string &m) { return s.openMemory(data, size, limit, m); },
        error);
}

void QVSheetClose(QVSheetBook *book) { delete book; }

size_t QVSheetCount(const QVSheetBook *book) {
    return book ? book->session.book().sheets.size() : 0;
}

const char *QVSheetName(const QVSheetBook *book, size_t sheet) {
    if (!book || sheet >= book->session.book().sheets.size()) return nullptr;
    return book->session.book().sheets[sheet].name.c_str();
}

// A null book answers 1900, the same as a workbook without the 1904 setting.
int32_t QVSheetDateSystem(const QVSheetBook *book) {
    return book && book->session.book().date1904 ? 1904 : 1900;
}

int64_t QVSheetFind(const QVSheetBook *book, const char *name) {
    if (!book || !name) return -1;
    try {
        const SheetEntry *found = book->session.find(name);
        // `found` points into the sheets vector, so its distance from the start is the index that
        // QVSheetName and QVSheetRead take.
        return found ? int64_t(found - book->session.book().sheets.data()) : -1;
    } catch (...) {
        return -1;
    }
}

// Returns 0 when the sheet was read, 1 when the callback stopped it and -1 on failure; after a
// stop the error is left empty, as after success. The callback runs inside this call, and batches
// handed over before a failure are not taken back.
int32_t QVSheetRead(QVSheetBook *book, size_t sheet, const QVSheetOptions *options,
                    QVSheetRowsCallback callback, void *user, QVSheetError *error) {
    if (!book || !callback || sheet >= book->session.book().sheets.size()) {
        report(error, !book ? "no workbook" : !callback ? "no callback" : "no such sheet");
        return -1;
    }
    QVSheetOptions defaults;
    QVSheetDefaultOptions(&defaults);
    const QVSheetOptions &o = options ? *options : defaults;
    try {
        ReadSettings settings;
        if (o.locale) settings.locale = o.locale;
        if (settings.locale != "en-US" && settings.locale != "de-DE") {
            report(error, "no settings for the locale \"" + printable(settings.locale) +
                              "\" (there are en-US and de-DE)");
            return -1;
        }
        settings.style.cells = true;
        settings.style.raw = o.raw != 0;
        // Engine rules clear the one display flag and leave the other number options at their
        // defaults.
        if (o.rules == QVSHEET_RULES_ENGINE)
            settings.style.numberOptions &= ~FMT_NUMBER_SPREADSHEET_DISPLAY;
        else if (o.rules != QVSHEET_RULES_SPREADSHEET) {
            report(error, "no rule set " + std::to_string(o.rules));
            return -1;
        }
        // `raw` acts at both ends: the reader must keep each number's stored text for the writer's
        // side to have it.
        settings.read.keepStoredText = o.raw != 0;
        settings.read.threads = o.threads;
        // Zero keeps the default run size of the settings.
        if (o.runBytes) settings.read.runBytes = o.runBytes;
        // Four zeros mean the whole sheet. If just some are given, the others open up to the
        // sheet's edge: firstRow 5 alone reads rows 5 to 1048576 in all columns.
        if (o.firstRow || o.firstColumn || o.lastRow || o.lastColumn) {
            CellRange &r = settings.read.range;
            r.firstRow = o.firstRow ? o.firstRow : 1;
            r.firstColumn = o.firstColumn ? o.firstColumn : 1;
            r.lastRow = o.lastRow ? o.lastRow : kMaxRows;
            r.lastColumn = o.lastColumn ? o.lastColumn : kMaxColumns;
            // Checked after the zeros are filled in, because SheetHandler takes the width as last
            // minus first plus one, unsigned, and a reversed range would wrap.
            if (r.firstRow > r.lastRow || r.firstColumn > r.lastColumn || r.lastRow > kMaxRows ||
                r.lastColumn > kMaxColumns) {
                report(error, "a range outside A1:XFD1048576, or one that ends before it starts");
                return -1;
            }
            settings.read.haveRange = true;
        }
        CallbackWriter writer(callback, user);
        std::string message;
        bool read = book->session.read(book->session.book().sheets[sheet], settings, writer,
                                       message);
        // Taken before the outcome is looked at, so the refused formats can also be asked for
        // after a stopped or failed read. Calls turned away earlier, by their options, leave the
        // previous list in place.
        book->refused = book->session.refused();
        if (read) {
            report(error, "");
            return 0;
        }
        if (writer.stopped) {
            report(error, "");
            return 1;
        }
        // An empty message means that the output side failed rather than the sheet. The sheet's
        // part is passed so that report can find it and the line after it.
        report(error, message.empty() ? "the sheet could not be handed over" : message,
               book->session.book().sheets[sheet].part);
    } catch (const std::bad_alloc &) {
        report(error, "out of memory");
    } catch (...) {
        report(error, "internal error");
    }
    return -1;
}

size_t QVSheetRefusedCount(const QVSheetBook *book) { return book ? book->refused.size() : 0; }

const char *QVSheetRefusedCode(const QVSheetBook *book, size_t index) {
    // Null for an index past the end; the text lives until the next read of this book or its
    // close.
    return book && index < book->refused.size() ? book->refused[index].code.c_str() : nullptr;
}

const char *QVSheetRefusedReason(const QVSheetBook *book, size_t index) {
    return book && index < book->refused.size() ? book->refused[index].reason.c_str() : nullptr;
}

uint64_t QVSheetRefusedCells(const QVSheetBook *book, size_t index) {
    return book && index < book->refused.size() ? book->refused[index].cells : 0;
}

}  // extern "C"
