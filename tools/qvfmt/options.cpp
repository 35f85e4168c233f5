/*
 * Turns the command line into an Options record and holds the two functions that report failed
 * writes of standard output. parseOptions walks argv once, storing simple settings directly in the
 * record and keeping the choices that depend on one another in local flags. Only after the walk
 * does it pick the mode, refuse options that do not go with it, and split the remaining arguments
 * into format code and values. Wrong input ends the parse at once through usageError, whose result
 * is the exit status, so the record is complete only when parseOptions returns -1.
 */
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "echo.h"
#include "fmt.h"

namespace qvfmt {

namespace {

// The list under --scale leaves out "1", which kScaleFactors also accepts and which selects no
// scaling.
const char kUsage[] =
    "usage: qvfmt [options] FORMAT [VALUE...]\n"
    "       qvfmt --text [options] FORMAT [TEXT...]\n"
    "       qvfmt --display TYPE[:DECIMALS] [options] [VALUE...]\n"
    "       qvfmt --counter STYLE [options] [NUMBER...]\n"
    "\n"
    "Formats each VALUE, or each line of standard input when no value is given, and writes\n"
    "one line of UTF-8 per value.  Values are decimal numbers, or ISO dates and times\n"
    "(2004-01-05, 2004-01-05T13:07:09, 13:07) that become serial day numbers.\n"
    "\n"
    "  FORMAT                 a spreadsheet-style format code, e.g. '#,##0.00;[Red](#,##0.00)'\n"
    "  --locale NAME          en-US (default) or de-DE: separators, currency, names\n"
    "  --date-system YEAR     1900 (default, counts 29 February 1900) or 1904\n"
    "  --color                write the colour the section chose, a tab, then the text\n"
    "  --explain              print the items and tokens FORMAT compiles to, and the rule\n"
    "                         set the numbers are shown by, and stop\n"
    "  --engine-rules         show numbers by the library's own rules instead of as the\n"
    "                         spreadsheet displays them (General, optional digits, 15 digits)\n"
    "  --text                 the values are texts, shown through FORMAT's text section\n"
    "  --width N              fill FORMAT's *x to N characters (without it a fill shows\n"
    "                         nothing)\n"
    "  --display TYPE[:N]     a fixed display type instead of FORMAT: general, currency,\n"
    "                         percent, scientific, fixed (N decimals, default 2), boolean,\n"
    "                         date, time, datetime\n"
    "    --grouping           thousands separators\n"
    "    --parens             negative numbers in parentheses\n"
    "    --mark               mark negative numbers (shown by --color)\n"
    "    --scale FACTOR       multiply first: 0.01, 5000, 500, 0.05, 0.005, 0.0005, 0.00005,\n"
    "                         0.0625, 0.015625, 0.0001, 1/60000, 1/600, 1/864000000000\n"
    "    --12-hour            time with the AM/PM text of the locale\n"
    "    --weekday            date with the weekday name\n"
    "  --counter STYLE        a counter label: decimal, letters or roman\n"
    "    --lower              lower-case letters and roman numerals\n"
    "    --leading-zero       a 0 before decimal numbers below 10\n"
    "  --help                 this text\n"
    "\n"
    "Exit status: 0 when every value was formatted, 1 when some value was not (each is named\n"
    "on standard error with its line and an empty line is written in its place), or its text\n"
    "was cut at 255 units (it is named, and written as cut), or writing the output failed,\n"
    "2 for a wrong command line or format code.\n";

// Pairs a spelling on the command line with the library constant it selects, so that display types
// and counter styles can share lookUp.
struct Named {
    const char *name;
    uint32_t value;
};

// The order of the rows is free, because lookUp searches by name. The order of the constants'
// numeric values is not: parseOptions compares them as ranges.
constexpr Named kDisplayTypes[] = {
    {"general", FMT_DISPLAY_GENERAL}, {"currency", FMT_DISPLAY_CURRENCY},
    {"percent", FMT_DISPLAY_PERCENT}, {"scientific", FMT_DISPLAY_SCIENTIFIC},
    {"fixed", FMT_DISPLAY_FIXED},     {"boolean", FMT_DISPLAY_BOOLEAN},
    {"date", FMT_DISPLAY_DATE},       {"time", FMT_DISPLAY_TIME},
    {"datetime", FMT_DISPLAY_DATE_TIME}};

constexpr Named kCounterStyles[] = {{"decimal", FMT_COUNTER_DECIMAL},
                                    {"letters", FMT_COUNTER_LETTERS},
                                    {"roman", FMT_COUNTER_ROMAN}};

// The scale selectors of the display flags, by the factor they multiply with.
constexpr const char *kScaleFactors[] = {
    "1",      "0.01",     "5000",   "500",     "0.05",  "0.005", "0.0005", "0.00005",
    "0.0625", "0.015625", "0.0001", "1/60000", "1/600", "1/864000000000"};
// A factor's index in kScaleFactors, shifted by this, is the selector stored in the display flags,
// so the table's order matters. "0.05" has index 4 and becomes 4 << 4 = 64.
constexpr uint32_t kScaleShift = 4;

// The --display message spells this limit out as text, so the two must change together. The
// renderer puts the decimals into the low 16 bits under the display type, where 30 fits easily.
constexpr int32_t kMaxDecimals = 30;

// `what` is the user's own text, so it passes through echo before it reaches the terminal; null
// leaves out the colon and the text. Returning kExitUsage lets a caller report and leave in one
// statement.
int usageError(const char *message, const char *what) {
    std::string shown = what ? ": " + echo(what, std::strlen(what)) : "";
    std::fprintf(stderr, "qvfmt: %s%s\n", message, shown.c_str());
    std::fprintf(stderr, "Try 'qvfmt --help'.\n");
    return kExitUsage;
}

// The match is exact and case-sensitive, and `n` counts rows, not bytes. On a miss `*value` stays
// untouched, so callers must test the result before they use it.
bool lookUp(const Named *table, size_t n, const char *name, uint32_t *value) {
    for (size_t i = 0; i < n; ++i)
        if (std::strcmp(table[i].name, name) == 0) {
            *value = table[i].value;
            return true;
        }
    return false;
}

// Splits at the first colon: "fixed:3" gives type "fixed" and 3 decimals. Without a colon
// o.decimals keeps what it had, normally the default 2. The record may be partly changed when this
// returns false, which does no harm because the caller then ends the parse.
bool parseDisplay(const std::string &arg, Options &o) {
    std::string type = arg, decimals;
    size_t colon = arg.find(':');
    if (colon != std::string::npos) {
        type = arg.substr(0, colon);
        decimals = arg.substr(colon + 1);
    }
    uint32_t t;
    if (!lookUp(kDisplayTypes, sizeof kDisplayTypes / sizeof *kDisplayTypes, type.c_str(), &t))
        return false;
    o.displayType = int32_t(t);
    if (colon != std::string::npos) {
        // An empty count ("fixed:") is refused here, and so is one of three digits. At most two
        // digits reach atoi, so it cannot overflow; "fixed:31" passes this test and fails the
        // limit below.
        if (decimals.empty() || decimals.size() > 2 ||
            decimals.find_first_not_of("0123456789") != std::string::npos)
            return false;
        o.decimals = std::atoi(decimals.c_str());
        if (o.decimals > kMaxDecimals) return false;
    }
    return true;
}

}  // namespace

// A failed write shares status 1 with values that could not be formatted; only the message tells
// them apart.
int outputFailed() {
    std::fprintf(stderr, "qvfmt: writing the output failed\n");
    return kExitSomeValuesFailed;
}

// Standard output may be buffered, so a full disk can show up as late as the flush. Without this
// check --help and --explain could lose their text and still exit with 0.
int finishOutput() {
    // A failed write may have been noticed before the flush, which then has nothing left to do.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return outputFailed();
    return kExitOk;
}

// Checks that involve several options wait until the loop is over, so the order of options on the
// command line does not matter. When a setting such as --locale is repeated, the last one wins.
int parseOptions(int argc, char **argv, Options &o) {
    std::vector<std::string> positional;
    bool parens = false, mark = false, haveDisplay = false, haveCounter = false, text = false;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Only "--" starts an option, so that "-42.5" is a value.
        if (optionsEnd || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            // This is the one option with a single dash. After "--" it is an ordinary argument
            // like the rest.
            if (!optionsEnd && arg == "-h") {
                std::fputs(kUsage, stdout);
                return finishOutput();
            }
            positional.push_back(arg);
            continue;
        }
        // The first "--" is dropped and ends the options; a second one is kept as an argument.
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        std::string name = arg, value;
        bool hasValue = false;
        // Only the first "=" splits, so a value may itself contain "=".
        size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        // Takes the text after "=", or else the next argument, and advances `i` so that the loop
        // does not read that argument again. The next argument is taken whatever it looks like,
        // even when it starts with "--". "--locale=" counts as having a value, an empty one, which
        // the option's own check then refuses.
        auto needValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (name == "--help") {
            std::fputs(kUsage, stdout);
            return finishOutput();
        } else if (name == "--locale") {
            if (!needValue()) return usageError("--locale needs a name", nullptr);
            if (value != "en-US" && value != "de-DE")
                return usageError("unknown locale (en-US or de-DE)", value.c_str());
            o.locale = value;
        } else if (name == "--date-system") {
            if (!needValue()) return usageError("--date-system needs 1900 or 1904", nullptr);
            if (value == "1900") o.dateSystem = qv::tools::DateSystem::From1900;
            else if (value == "1904") o.dateSystem = qv::tools::DateSystem::From1904;
            else return usageError("unknown date system (1900 or 1904)", value.c_str());
        } else if (name == "--color" || name == "--colour") {
            o.color = true;
        } else if (name == "--explain") {
            o.explain = true;
        } else if (name == "--engine-rules") {
            o.engineRules = true;
        } else if (name == "--text") {
            text = true;
        } else if (name == "--width") {
            uint64_t width = 0;
            // needValue must come first, since it fills `value`. The digit and length tests keep
            // stoul from throwing. In any failing case width stays 0, so the single range test
            // below catches a missing, malformed or out-of-range value: "12x" and "0" both end
            // there.
            bool digits = needValue() && !value.empty() && value.size() <= 4 &&
                          value.find_first_not_of("0123456789") == std::string::npos;
            if (digits) width = std::stoul(value);
            static_assert(kMaxWidth == 1000, "the message names the widest --width");
            if (width < 1 || width > kMaxWidth)
                return usageError("--width needs a number of characters, 1 to 1000",
                                  value.empty() ? nullptr : value.c_str());
            o.width = size_t(width);
        } else if (name == "--display") {
            if (!needValue() || !parseDisplay(value, o))
                return usageError("--display needs TYPE[:DECIMALS] (decimals 0 to 30)",
                                  value.empty() ? nullptr : value.c_str());
            haveDisplay = true;
        } else if (name == "--grouping") {
            o.displayFlags |= FMT_DISPLAY_GROUPING;
        } else if (name == "--parens") {
            parens = true;
        } else if (name == "--mark") {
            mark = true;
        } else if (name == "--scale") {
            if (!needValue()) return usageError("--scale needs a factor", nullptr);
            bool found = false;
            // Factors are compared as text, so "0.010" is not "0.01". The old selector bits are
            // cleared first, which makes a second --scale replace the first instead of mixing with
            // it. "500" has index 3 and sets 3 << 4 = 48.
            for (uint32_t s = 0; s < sizeof kScaleFactors / sizeof *kScaleFactors; ++s)
                if (value == kScaleFactors[s]) {
                    o.displayFlags = (o.displayFlags & ~uint32_t(FMT_DISPLAY_SCALE_MASK)) |
                                     (s << kScaleShift);
                    found = true;
                }
            if (!found) return usageError("unknown scale factor", value.c_str());
        } else if (name == "--12-hour") {
            o.twelveHour = true;
        } else if (name == "--weekday") {
            o.weekday = true;
        } else if (name == "--counter") {
            if (!needValue() || !lookUp(kCounterStyles, sizeof kCounterStyles /
                                        sizeof *kCounterStyles, value.c_str(), &o.counterStyle))
                return usageError("--counter needs decimal, letters or roman",
                                  value.empty() ? nullptr : value.c_str());
            haveCounter = true;
        } else if (name == "--lower") {
            o.counterFlags |= FMT_COUNTER_LOWER_CASE;
        } else if (name == "--leading-zero") {
            o.counterFlags |= FMT_COUNTER_LEADING_ZERO;
        } else {
            return usageError("unknown option", arg.c_str());
        }
    }
    // Both options together select one combined constant. Deciding after the loop makes "--mark
    // --parens" equal to "--parens --mark".
    if (parens) o.displayFlags |= mark ? FMT_DISPLAY_PARENS_MARK : FMT_DISPLAY_PARENS;
    else if (mark) o.displayFlags |= FMT_DISPLAY_MARK;

    // Repeating one of the three options counts once, as these are flags. When none was given,
    // o.mode keeps its default, Mode::Format.
    if (int(haveDisplay) + int(haveCounter) + int(text) > 1)
        return usageError("--display, --counter and --text exclude each other", nullptr);
    if (haveDisplay) o.mode = Mode::Display;
    else if (haveCounter) o.mode = Mode::Counter;
    else if (text) o.mode = Mode::Text;
    // An option that the chosen mode or display type does not read is an error, not ignored:
    // the date and time types keep their own flags where the number types keep the scale.
    const bool numberOptions = o.displayFlags != 0, dateOptions = o.twelveHour || o.weekday;
    if ((numberOptions || dateOptions) && o.mode != Mode::Display)
        return usageError("--grouping, --parens, --mark, --scale, --12-hour and --weekday "
                          "go with --display", nullptr);
    // A width of 0 means the option was not given, because --width itself refuses 0.
    if (o.width != 0 && o.mode != Mode::Format && o.mode != Mode::Text)
        return usageError("--width fills a format code's *x; it goes with FORMAT", nullptr);
    if (o.counterFlags != 0 && o.mode != Mode::Counter)
        return usageError("--lower and --leading-zero go with --counter", nullptr);
    if (o.mode == Mode::Display) {
        // These range tests rely on the numeric order of the library's constants: the date and
        // time types lie between FMT_DISPLAY_DATE_TIME and FMT_DISPLAY_TIME, and the number types
        // go no higher than FMT_DISPLAY_FIXED. The renderer tests the same ranges when it builds
        // the display item.
        const bool dateType = o.displayType >= FMT_DISPLAY_DATE_TIME &&
                              o.displayType <= FMT_DISPLAY_TIME;
        const bool numberType = o.displayType <= FMT_DISPLAY_FIXED;
        if (numberOptions && !numberType)
            return usageError("--grouping, --parens, --mark and --scale go with the number "
                              "types: general, currency, percent, scientific, fixed", nullptr);
        if (dateOptions && !dateType)
            return usageError("--12-hour and --weekday go with date, time and datetime",
                              nullptr);
        // Only datetime shows both a date and a time, so it alone accepts --12-hour and --weekday
        // together.
        if (o.twelveHour && o.displayType == FMT_DISPLAY_DATE)
            return usageError("--12-hour goes with time and datetime", nullptr);
        if (o.weekday && o.displayType == FMT_DISPLAY_TIME)
            return usageError("--weekday goes with date and datetime", nullptr);
    }

    // The first argument is the code and the rest are values: "0.00 1 2" gives the format "0.00"
    // and the values "1" and "2". The display and counter modes have no code, so there the first
    // argument is already a value.
    if (o.mode == Mode::Format || o.mode == Mode::Text) {
        if (positional.empty()) return usageError("a format code is needed", nullptr);
        o.format = positional.front();
        positional.erase(positional.begin());
    } else if (o.explain) {
        return usageError("--explain shows a format code's items; give one", nullptr);
    }
    // An empty list is valid and makes main read standard input. The -1 below cannot be mistaken
    // for an exit status, since main stops on anything from 0 up.
    o.values = std::move(positional);
    return -1;
}

}  // namespace qvfmt
