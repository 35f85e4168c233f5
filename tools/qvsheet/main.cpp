// qvsheet: writes a workbook's sheets as CSV of the texts the cells display, through the
// workbook reader of libqv_sheet (workbook_session.h).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "common/scaled_number.h"
#include "options.h"
#include "workbook_session.h"

namespace {

using namespace qvsheet;

int badInput(const Options &o, const std::string &message) {
    std::fprintf(stderr, "qvsheet: %s: %s\n", o.book.c_str(), message.c_str());
    return kExitBadInput;
}

// The sheets to write: the one named (by name first, then by number), or all, or the first.
bool chooseSheets(const Options &o, const WorkbookSession &session,
                  std::vector<const SheetEntry *> &out, std::string &message) {
    const Workbook &book = session.book();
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
    if (const SheetEntry *found = session.find(o.sheet)) {
        out.push_back(found);
        return true;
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

    where = o.book;
    std::string message;
    WorkbookSession session;
    if (!session.open(o.book, o.maxPartBytes, message)) return badInput(o, message);
    std::vector<const SheetEntry *> sheets;
    if (!chooseSheets(o, session, sheets, message)) return badInput(o, message);

    ReadSettings settings;
    settings.locale = o.locale;
    settings.style.separator = o.tsv ? '\t' : ',';
    settings.style.lineEnd = o.crlf ? "\r\n" : "\n";
    settings.style.raw = o.raw;
    settings.style.numberOptions = qv::tools::toolNumberOptions(o.engineRules);
    settings.read.haveRange = o.haveRange;
    settings.read.range = o.range;
    settings.read.keepStoredText = o.raw;
    settings.read.threads = o.threads;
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
        FileWriter writer(out, settings.style);
        message.clear();
        where = o.book + ": " + sheet->part;
        bool read = session.read(*sheet, settings, writer, message);
        bool written = read || !message.empty();  // an empty message: the output failed
        int error = writer.error();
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
        if (!written || (!read && message.empty())) {
            std::fprintf(stderr, "qvsheet: writing %s failed%s%s\n",
                         out == stdout ? "the output" : path.c_str(), error ? ": " : "",
                         error ? std::strerror(error) : "");
            return kExitOutputFailed;
        }
        if (!read) return badInput(o, message);
    }

    // Each code whose texts were cut, and each refused code once, with the cells it touched.
    for (const FormatCells &f : session.cut())
        std::fprintf(stderr, "qvsheet: format \"%s\": %llu cell%s cut at 255 units, the most the "
                     "engine writes\n", printable(f.code).c_str(),
                     static_cast<unsigned long long>(f.cells), f.cells == 1 ? "" : "s");
    for (const FormatCells &f : session.refused())
        std::fprintf(stderr, "qvsheet: format \"%s\" (%s): %llu cell%s shown in General\n",
                     printable(f.code).c_str(), f.reason.c_str(),
                     static_cast<unsigned long long>(f.cells), f.cells == 1 ? "" : "s");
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
