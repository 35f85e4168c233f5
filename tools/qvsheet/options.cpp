/*
 * Turns the command line into an Options, and holds the strict parsers for numbers, cell
 * references and ranges that it relies on. The parsers take the whole text or refuse it: blanks,
 * signs and trailing characters fail. parseOptions checks each value as it meets it and the
 * options against each other after the loop, so their order on the command line does not matter.
 * The first error is printed and ends the parsing with an exit status.
 */
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qvsheet {

namespace {

const char kUsage[] =
    "usage: qvsheet [options] BOOK  (.xlsx, .xlsm, .xlsb or .xls)\n"
    "\n"
    "Writes the cells of a workbook's sheet as CSV (RFC 4180), each cell as the workbook\n"
    "displays it: numbers, dates and times through their number formats, texts through the\n"
    "formats' text sections.  UTF-8 on standard output.\n"
    "\n"
    "  --sheet NAME|N         the sheet of that name, or the N-th (default: the first)\n"
    "  --all-sheets DIR       every sheet, each into DIR/NAME.csv (or .tsv)\n"
    "  --range A1:F100        only these cells (letters in either case)\n"
    "  --tsv                  fields separated by tabs\n"
    "  --lf                   records end in LF (default CRLF)\n"
    "  --locale NAME          en-US (default) or de-DE: separators, names, TRUE/FALSE\n"
    "  --raw                  the stored values instead of the displayed texts\n"
    "  --engine-rules         numbers by the library's own rules instead of as the\n"
    "                         spreadsheet displays them (General, optional digits, 15 digits)\n"
    "  --threads N            threads that parse and threads that format, N of each\n"
    "                         (default: by the machine, at most 6)\n"
    "  --max-part-size BYTES  the most a part of the file may inflate to (default 1 GiB)\n"
    "  --help                 this text\n"
    "\n"
    "A number format the formatter cannot show is replaced by General for its cells; each\n"
    "such code is named on standard error once, with the reason and the count of cells.\n"
    "\n"
    "Exit status: 0 when the sheets were written, 1 when writing the output failed, 2 for a\n"
    "wrong command line or a file that could not be read (the message names the part).\n";

int usageError(const char *message, const char *what) {
    std::fprintf(stderr, "qvsheet: %s%s%s\n", message, what ? ": " : "", what ? what : "");
    std::fprintf(stderr, "Try 'qvsheet --help'.\n");
    return kExitBadInput;
}

// The limits here are also written out as numbers in parseOptions' messages and must change
// together with them.
constexpr unsigned kMaxThreads = 64;
// Keep room to read a workbook's styles and strings: a part may not be bounded below this.
constexpr uint64_t kMinPartBytes = 4096;
constexpr uint64_t kMaxPartBytes = uint64_t(1) << 40;

}  // namespace

// The bound is tested after each digit, so `v` is at most `max` before it is multiplied and cannot
// wrap for the limits used here: with a `max` of 64, "65" gives 6, then 65, and is refused. A much
// larger `max`, near the top of 64 bits, would lose that protection. Leading zeros are accepted,
// and `*value` is untouched on failure.
bool parseDecimal(const char *text, uint64_t max, uint64_t *value) {
    if (!text || !*text) return false;
    uint64_t v = 0;
    for (const char *p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + uint64_t(*p - '0');
        if (v > max) return false;
    }
    *value = v;
    return true;
}

// Letters count in base 26 with digits from 1 to 26, so "XFD" goes 24, 24 * 26 + 6 = 630, 630 * 26
// + 4 = 16384. Testing the limit at each letter and digit keeps long input from overflowing. Only
// capitals are taken; the outputs are written only on success.
bool parseCellReference(const char *text, size_t length, uint32_t *row, uint32_t *column) {
    size_t i = 0;
    uint32_t c = 0, r = 0;
    for (; i < length && text[i] >= 'A' && text[i] <= 'Z'; ++i) {
        c = c * 26 + uint32_t(text[i] - 'A' + 1);
        if (c > kMaxColumns) return false;
    }
    // Refuses a text without letters and one that ends before its row number.
    if (i == 0 || i == length) return false;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        r = r * 10 + uint32_t(text[i] - '0');
        if (r > kMaxRows) return false;
    }
    if (i != length || r == 0) return false;
    *row = r;
    *column = c;
    return true;
}

// The reverse of parseCellReference. There is no zero digit, hence the 1 taken off before each
// division: column 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1 gives "A", so "AB". Column 0 yields
// no letters.
std::string cellReference(uint32_t row, uint32_t column) {
    std::string name;
    for (; column; column = (column - 1) / 26)
        name.insert(name.begin(), char('A' + (column - 1) % 26));
    return name + std::to_string(row);
}

bool parseRange(const std::string &given, CellRange *range) {
    // The command line takes either case ("a1:b2").
    std::string text = given;
    for (char &c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    size_t colon = text.find(':');
    if (colon == std::string::npos) {  // a single cell
        if (!parseCellReference(text.data(), text.size(), &range->firstRow, &range->firstColumn))
            return false;
        range->lastRow = range->firstRow;
        range->lastColumn = range->firstColumn;
        return true;
    }
    // A second colon lands in the last corner's text and fails there, as does an empty corner.
    // Corners in reverse order, such as "B2:A1", are refused and not swapped, but by then `*range`
    // has been written, so it must not be used after a failure.
    if (!parseCellReference(text.data(), colon, &range->firstRow, &range->firstColumn) ||
        !parseCellReference(text.data() + colon + 1, text.size() - colon - 1, &range->lastRow,
                            &range->lastColumn))
        return false;
    return range->firstRow <= range->lastRow && range->firstColumn <= range->lastColumn;
}

// Returns -1 when the program should go on, otherwise the exit status to end with; main tells them
// apart by the sign.
int parseOptions(int argc, char **argv, Options &o) {
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" is too short for an option and is taken as the workbook's name.
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            if (!o.book.empty()) return usageError("more than one workbook", argv[i]);
            o.book = arg;
            continue;
        }
        if (arg == "--") { optionsEnd = true; continue; }
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            // The flush brings out a failed write, such as to a full disk, while the exit status
            // can still report it.
            return std::fflush(stdout) == 0 ? kExitOk : kExitOutputFailed;
        }
        if (arg == "--tsv") { o.tsv = true; continue; }
        if (arg == "--lf") { o.crlf = false; continue; }
        if (arg == "--raw") { o.raw = true; continue; }
        if (arg == "--engine-rules") { o.engineRules = true; continue; }
        bool takesValue = arg == "--sheet" || arg == "--all-sheets" || arg == "--range" ||
                          arg == "--locale" || arg == "--threads" || arg == "--max-part-size";
        if (!takesValue) return usageError("unknown option", argv[i]);
        if (i + 1 >= argc) return usageError("a value is missing after", argv[i]);
        // The next argument is taken as it stands, even when it begins with a dash. An option
        // given twice keeps its last value.
        const char *value = argv[++i];
        if (arg == "--sheet") {
            // An empty `o.sheet` means that no sheet was asked for, so an empty name would
            // silently select the first one.
            if (!*value) return usageError("an empty sheet name", nullptr);
            o.sheet = value;
        } else if (arg == "--all-sheets") {
            if (!*value) return usageError("an empty folder name", nullptr);
            o.allSheets = value;
        } else if (arg == "--range") {
            if (!parseRange(value, &o.range))
                return usageError("a range is written A1:F100, within A1:XFD1048576", value);
            o.haveRange = true;
        } else if (arg == "--locale") {
            if (std::strcmp(value, "en-US") != 0 && std::strcmp(value, "de-DE") != 0)
                return usageError("the locales are en-US and de-DE", value);
            o.locale = value;
        } else if (arg == "--threads") {
            uint64_t n;
            // Zero is refused because `o.threads` uses it for "pick by the machine".
            if (!parseDecimal(value, kMaxThreads, &n) || n == 0)
                return usageError("threads are a number from 1 to 64", value);
            o.threads = unsigned(n);
        } else {
            // This last branch stands for --max-part-size: a new name in `takesValue` needs a
            // branch of its own above, or its value would be read as a part size.
            uint64_t n;
            if (!parseDecimal(value, kMaxPartBytes, &n) || n < kMinPartBytes)
                return usageError("a part size is a number of bytes from 4096 to 2^40", value);
            o.maxPartBytes = n;
        }
    }
    if (o.book.empty()) return usageError("no workbook named", nullptr);
    if (!o.sheet.empty() && !o.allSheets.empty())
        return usageError("--sheet and --all-sheets exclude each other", nullptr);
    return -1;
}

}  // namespace qvsheet
