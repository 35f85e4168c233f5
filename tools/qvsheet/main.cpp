// qvsheet: writes a workbook's sheets as CSV of the texts the cells display, through the
// format-code compiler and libqv_fmt.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "archive.h"
#include "cell_formatter.h"
#include "format_table.h"
#include "options.h"
#include "pipeline.h"
#include "qv_ut.h"
#include "sheet_reader.h"
#include "workbook.h"

namespace {

using namespace qvsheet;

// Parsing and formatting threads (of each) when none are asked for: beyond six, inflating the
// sheet and cutting it into runs (one thread each) are the bound.
constexpr unsigned kMaxAutoThreads = 6;

int badInput(const Options &o, const std::string &message) {
    std::fprintf(stderr, "qvsheet: %s: %s\n", o.book.c_str(), message.c_str());
    return kExitBadInput;
}

unsigned threadCount(const Options &o) {
    if (o.threads) return o.threads;
    unsigned cores = std::thread::hardware_concurrency();
    unsigned n = cores > 1 ? cores - 1 : 1;
    return n < kMaxAutoThreads ? n : kMaxAutoThreads;
}

// The sheets to write: the one named (by name first, then by number), or all, or the first.
bool chooseSheets(const Options &o, const Workbook &book, std::vector<const SheetEntry *> &out,
                  std::string &message) {
    if (book.sheets.empty()) {
        message = "the workbook has no worksheet";
        return false;
    }
    if (!o.allSheets.empty()) {
        for (const SheetEntry &s : book.sheets) out.push_back(&s);
        return true;
    }
    if (o.sheet.empty()) {
        out.push_back(&book.sheets[0]);
        return true;
    }
    for (const SheetEntry &s : book.sheets)
        if (s.name == o.sheet) {
            out.push_back(&s);
            return true;
        }
    if (o.sheet.find_first_not_of("0123456789") == std::string::npos && o.sheet.size() < 10) {
        size_t n = std::stoul(o.sheet);
        if (n >= 1 && n <= book.sheets.size()) {
            out.push_back(&book.sheets[n - 1]);
            return true;
        }
    }
    message = "no sheet \"" + printable(o.sheet) + "\"; the sheets are";
    for (size_t i = 0; i < book.sheets.size(); ++i)
        message += (i ? ", \"" : " \"") + printable(book.sheets[i].name) + "\"";
    return false;
}

// A file name for a sheet: its name with the characters no file name should have replaced, and
// a number added when two sheets come out the same.
std::string fileNameOf(const std::string &sheet, const char *extension,
                       std::set<std::string> &taken) {
    std::string name;
    for (char c : sheet) {
        unsigned char u = static_cast<unsigned char>(c);
        name += (u < 0x20 || u == 0x7F || c == '/' || c == '\\') ? '_' : c;
    }
    if (name.empty() || name[0] == '.') name.insert(name.begin(), '_');
    std::string candidate = name + extension;
    for (int n = 2; taken.count(candidate); ++n)
        candidate = name + "-" + std::to_string(n) + extension;
    taken.insert(candidate);
    return candidate;
}

// The mode a new file gets: what fopen would give it (0666 less the umask).
mode_t createdFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Opens a new file of its own beside `path` (which becomes its name): a sheet is written under
// it and renamed when whole, so that one that fails halfway leaves no file that looks complete.
// mkstemp makes a name nobody can have planted (nor a link there) before; null with errno.
std::FILE *createTemporary(std::string &path, mode_t mode) {
    path += ".part-XXXXXX";
    int fd = mkstemp(&path[0]);
    if (fd < 0) return nullptr;
    std::FILE *out = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
    if (!out) {
        int error = errno;
        close(fd);
        unlink(path.c_str());
        errno = error;
    }
    return out;
}

// The command; `where` names the book and the part being read, for running out of memory.
int run(int argc, char **argv, std::string &where) {
    Options o;
    int status = parseOptions(argc, argv, o);
    if (status >= 0) return status;
    QVUTSetLanguage(o.locale == "de-DE" ? "de" : "en");

    where = o.book;
    std::string message;
    Archive archive;
    if (!archive.open(o.book, o.maxPartBytes, message)) return badInput(o, message);
    Workbook book;
    if (!readWorkbook(archive, book, message)) return badInput(o, message);
    std::vector<const SheetEntry *> sheets;
    if (!chooseSheets(o, book, sheets, message)) return badInput(o, message);

    FormatTable formats(book);
    if (!formats.ok()) {
        std::fprintf(stderr, "qvsheet: the General format cannot be compiled\n");
        return kExitBadInput;
    }
    OutputStyle style;
    style.separator = o.tsv ? '\t' : ',';
    style.lineEnd = o.crlf ? "\r\n" : "\n";
    style.raw = o.raw;
    style.engineRules = o.engineRules;
    std::vector<std::unique_ptr<CellFormatter>> formatters;
    for (unsigned i = 0; i < threadCount(o); ++i) {
        formatters.emplace_back(new CellFormatter(formats, book, o.locale, style));
        if (!formatters.back()->start(message)) {
            std::fprintf(stderr, "qvsheet: %s\n", message.c_str());
            return kExitBadInput;
        }
    }

    SheetReadOptions readOptions;
    readOptions.haveRange = o.haveRange;
    readOptions.range = o.range;
    readOptions.keepStoredText = o.raw;
    readOptions.threads = threadCount(o);
    if (!o.allSheets.empty() && mkdir(o.allSheets.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "qvsheet: %s: %s\n", o.allSheets.c_str(), std::strerror(errno));
        return kExitOutputFailed;
    }
    std::set<std::string> taken;
    const mode_t fileMode = createdFileMode();
    for (const SheetEntry *sheet : sheets) {
        std::string path, temporary;
        std::FILE *out = stdout;
        if (!o.allSheets.empty()) {
            path = o.allSheets + "/" + fileNameOf(sheet->name, o.tsv ? ".tsv" : ".csv", taken);
            temporary = path;
            out = createTemporary(temporary, fileMode);
            if (!out) {
                std::fprintf(stderr, "qvsheet: %s: %s\n", temporary.c_str(), std::strerror(errno));
                return kExitOutputFailed;
            }
        }
        bool read, written, outOfMemory;
        int error = 0;
        uint32_t row = 0;
        where = o.book + ": " + sheet->part;
        {
            Pipeline pipeline(formatters, out);
            read = readSheet(archive, *sheet, book, readOptions, pipeline, message);
            written = pipeline.finish();
            error = pipeline.error();
            outOfMemory = pipeline.outOfMemory();
            row = pipeline.outOfMemoryRow();
        }
        if (outOfMemory) {
            read = false;
            message = sheet->part + ": out of memory formatting the rows from " +
                      std::to_string(row);
        }
        auto step = [&written, &error](bool ok) {
            if (!ok && written) error = errno;
            written = written && ok;
        };
        step(std::fflush(out) == 0);
        if (out != stdout) {
            step(std::fclose(out) == 0);
            // rename replaces a file or a link at the final name, never what a link points to.
            if (read && written) step(std::rename(temporary.c_str(), path.c_str()) == 0);
            if (!read || !written) std::remove(temporary.c_str());
        }
        if (!outOfMemory && (!written || (!read && message.empty()))) {
            std::fprintf(stderr, "qvsheet: writing %s failed%s%s\n",
                         out == stdout ? "the output" : path.c_str(), error ? ": " : "",
                         error ? std::strerror(error) : "");
            return kExitOutputFailed;
        }
        if (!read) return badInput(o, message);
    }

    // Each refused code once, with the cells it touched, and each code whose texts were cut.
    for (uint32_t i = 0; i < formats.size(); ++i) {
        uint64_t cut = 0;
        for (const auto &f : formatters) cut += f->cutCells()[i];
        if (cut)
            std::fprintf(stderr, "qvsheet: format \"%s\": %llu cell%s cut at 255 units, the most "
                         "the engine writes\n", printable(formats.slot(i).code).c_str(),
                         static_cast<unsigned long long>(cut), cut == 1 ? "" : "s");
        uint64_t cells = 0;
        for (const auto &f : formatters) cells += f->refusedCells()[i];
        if (!cells) continue;
        const FormatSlot &slot = formats.slot(i);
        std::fprintf(stderr, "qvsheet: format \"%s\" (%s): %llu cell%s shown in General\n",
                     printable(slot.code).c_str(), slot.refusal.c_str(),
                     static_cast<unsigned long long>(cells), cells == 1 ? "" : "s");
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char **argv) {
    std::string where = "the command line";
    try {
        return run(argc, argv, where);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "qvsheet: %s: out of memory\n", where.c_str());
        return kExitBadInput;
    } catch (const std::system_error &e) {  // a thread the system would not start
        std::fprintf(stderr, "qvsheet: %s: cannot start a thread: %s\n", where.c_str(),
                     e.code().message().c_str());
        return kExitBadInput;
    }
}
