// qvsheet: writes a workbook's sheets as CSV of the texts the cells display, through the
// format-code compiler and libqv_fmt.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "archive.h"
#include "cell_formatter.h"
#include "format_table.h"
#include "open_book.h"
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

}  // namespace

int main(int argc, char **argv) {
    Options o;
    int status = parseOptions(argc, argv, o);
    if (status >= 0) return status;
    QVUTSetLanguage(o.locale == "de-DE" ? "de" : "en");

    std::string message;
    OpenBook opened;  // .xlsx, .xlsb or .xls, by the file's content
    if (!opened.open(o.book, o.maxPartBytes, message)) return badInput(o, message);
    const Workbook &book = opened.book;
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
    for (const SheetEntry *sheet : sheets) {
        std::string path, temporary;
        std::FILE *out = stdout;
        if (!o.allSheets.empty()) {
            // Written under a temporary name and renamed when whole: a sheet that fails halfway
            // leaves no file that looks complete.
            path = o.allSheets + "/" + fileNameOf(sheet->name, o.tsv ? ".tsv" : ".csv", taken);
            temporary = path + ".part";
            out = std::fopen(temporary.c_str(), "wb");
            if (!out) {
                std::fprintf(stderr, "qvsheet: %s: %s\n", temporary.c_str(), std::strerror(errno));
                return kExitOutputFailed;
            }
        }
        bool read, written;
        {
            Pipeline pipeline(formatters, out);
            read = opened.readSheet(*sheet, readOptions, pipeline, message);
            written = pipeline.finish();
        }
        written = std::fflush(out) == 0 && written;
        if (out != stdout) {
            written = std::fclose(out) == 0 && written;
            if (read && written && std::rename(temporary.c_str(), path.c_str()) != 0)
                written = false;
            if (!read || !written) std::remove(temporary.c_str());
        }
        if (!written || (!read && message.empty())) {
            std::fprintf(stderr, "qvsheet: writing %s failed\n",
                         out == stdout ? "the output" : path.c_str());
            return kExitOutputFailed;
        }
        if (!read) return badInput(o, message);
    }

    // Each refused code once, with the cells it touched.
    const std::vector<FormatSlot> &slots = formats.slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        uint64_t cells = 0;
        for (const auto &f : formatters) cells += f->refusedCells()[i];
        if (!cells) continue;
        std::fprintf(stderr, "qvsheet: format \"%s\" (%s): %llu cell%s shown in General\n",
                     printable(slots[i].code).c_str(), slots[i].refusal.c_str(),
                     static_cast<unsigned long long>(cells), cells == 1 ? "" : "s");
    }
    return kExitOk;
}
