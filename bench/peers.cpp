// The formatters a user would pick instead of the engine: the C++ standard library's to_chars,
// the C library's snprintf and strftime, {fmt} and ICU, each set up once the way a user would
// and then called one value at a time, as the engine is.
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <locale>
#include <stdexcept>

#include "contenders.h"

#if QV_BENCH_HAVE_FMT
#include <fmt/chrono.h>
#include <fmt/compile.h>
#include <fmt/format.h>
#endif

#if QV_BENCH_HAVE_ICU
#include <unicode/decimfmt.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#endif

namespace qvbench {

namespace {

// Room for any text these peers make of a double: "%.2f" of the largest double is 313
// characters, with en-US grouping 415.
constexpr size_t kTextChars = 512;

// The serial number of 1 January 1970, the epoch of time_t, with the day numbers of the cases.
constexpr double kUnixEpochSerial = 25569.0;
constexpr double kSecondsPerDay = 86400.0;

// The serial number as the nearest whole second of time_t, as a user converts it.
time_t unixSeconds(double serial) {
    return time_t(std::llround((serial - kUnixEpochSerial) * kSecondsPerDay));
}

// A formatter whose text is a run of chars in its own buffer.
class CharsFormatter : public Formatter {
public:
    std::string text() const override { return std::string(text_, length_); }

protected:
    size_t keep(size_t length) { return length_ = length; }
    size_t keep(const char *end) { return length_ = size_t(end - text_); }
    char text_[kTextChars];
    size_t length_ = 0;
};

class ToChars final : public CharsFormatter {
public:
    // precision < 0: the shortest text that reads back as the same double.
    ToChars(std::chars_format form, int precision) : form_(form), precision_(precision) {}
    size_t format(double value) override {
        auto r = precision_ < 0 ? std::to_chars(text_, text_ + kTextChars, value)
                                : std::to_chars(text_, text_ + kTextChars, value, form_,
                                                precision_);
        return keep(r.ptr);
    }

private:
    std::chars_format form_;
    int precision_;
};

// The en-US locale of the C library, for "%'" grouping: the numeric category alone, made
// current on the formatting thread while the formatter lives.  Null when the system has no
// en_US.UTF-8 (scripts/bench makes one with localedef when needed).
locale_t enUsNumeric() {
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "en_US.UTF-8", locale_t(0));
    return locale;
}

class Snprintf final : public CharsFormatter {
public:
    Snprintf(const char *format, bool enUs) : format_(format) {
        if (enUs) previous_ = uselocale(enUsNumeric());
    }
    ~Snprintf() override {
        if (previous_) uselocale(previous_);
    }
    Snprintf(const Snprintf &) = delete;
    Snprintf &operator=(const Snprintf &) = delete;
    size_t format(double value) override {
        return keep(size_t(std::snprintf(text_, kTextChars, format_, value)));
    }

private:
    const char *format_;
    locale_t previous_ = locale_t(0);
};

// Date and time as "yyyy-mm-dd hh:mm" in UTC after gmtime_r.
class Strftime final : public CharsFormatter {
public:
    size_t format(double serial) override {
        time_t seconds = unixSeconds(serial);
        struct tm fields;
        gmtime_r(&seconds, &fields);
        return keep(std::strftime(text_, kTextChars, "%Y-%m-%d %H:%M", &fields));
    }
};

#if QV_BENCH_HAVE_FMT

// en-US numeric punctuation for std::locale: the named locale when the system has it, else the
// classic locale with a numpunct facet of "," every three digits and ".".
struct EnUsPunctuation : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    char do_decimal_point() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

const std::locale &enUsStdLocale() {
    static const std::locale locale = [] {
        try {
            return std::locale("en_US.UTF-8");
        } catch (const std::runtime_error &) {
            return std::locale(std::locale::classic(), new EnUsPunctuation);
        }
    }();
    return locale;
}

// The {fmt} calls, each with its format string written where it is used, as in a user's code
// (checked and, for FMT_COMPILE, compiled when the program is built).
struct FmtFixed2 {
    static char *write(char *out, double v) { return fmt::format_to(out, "{:.2f}", v); }
};
struct FmtFixed2Compiled {
    static char *write(char *out, double v) {
        return fmt::format_to(out, FMT_COMPILE("{:.2f}"), v);
    }
};
struct FmtFixed2Locale {
    static char *write(char *out, double v) {
        return fmt::format_to(out, enUsStdLocale(), "{:.2Lf}", v);
    }
};
struct FmtScientific2 {
    static char *write(char *out, double v) { return fmt::format_to(out, "{:.2e}", v); }
};
struct FmtScientific2Compiled {
    static char *write(char *out, double v) {
        return fmt::format_to(out, FMT_COMPILE("{:.2e}"), v);
    }
};
struct FmtShortest {
    static char *write(char *out, double v) { return fmt::format_to(out, "{}", v); }
};
struct FmtShortestLocale {
    static char *write(char *out, double v) {
        return fmt::format_to(out, enUsStdLocale(), "{:L}", v);
    }
};
struct FmtDateTime {
    static char *write(char *out, double serial) {
        time_t seconds = unixSeconds(serial);
        struct tm fields;
        gmtime_r(&seconds, &fields);
        return fmt::format_to(out, "{:%Y-%m-%d %H:%M}", fields);
    }
};

template <typename Call>
class Fmt final : public CharsFormatter {
public:
    size_t format(double value) override { return keep(Call::write(text_, value)); }
};

#endif  // QV_BENCH_HAVE_FMT

#if QV_BENCH_HAVE_ICU

// A formatter whose text is an ICU UnicodeString, kept and reused from call to call.
class UnicodeFormatter : public Formatter {
public:
    std::string text() const override {
        std::string utf8;
        text_.toUTF8String(utf8);
        return utf8;
    }

protected:
    icu::UnicodeString text_;
};

// A number skeleton of the fluent API, made once for en-US.  The text stays in the result,
// which the next call replaces.
class IcuNumberFormatter final : public Formatter {
public:
    explicit IcuNumberFormatter(const char *skeleton)
        : formatter_(icu::number::NumberFormatter::forSkeleton(skeleton, status_)
                         .locale(icu::Locale::getUS())) {}
    size_t format(double value) override {
        UErrorCode status = U_ZERO_ERROR;
        result_ = formatter_.formatDouble(value, status);
        return size_t(result_.toTempString(status).length());
    }
    std::string text() const override {
        UErrorCode status = U_ZERO_ERROR;
        std::string utf8;
        result_.toTempString(status).toUTF8String(utf8);
        return utf8;
    }

private:
    UErrorCode status_ = U_ZERO_ERROR;
    icu::number::LocalizedNumberFormatter formatter_;
    icu::number::FormattedNumber result_;
};

// A DecimalFormat pattern with en-US symbols and half-up rounding.
class IcuDecimalFormat final : public UnicodeFormatter {
public:
    explicit IcuDecimalFormat(const char *pattern)
        : format_(icu::UnicodeString(pattern), new icu::DecimalFormatSymbols(icu::Locale::getUS(),
                                                                             status_),
                  status_) {
        format_.setRoundingMode(icu::DecimalFormat::kRoundHalfUp);
    }
    size_t format(double value) override {
        text_.remove();
        format_.format(value, text_);
        return size_t(text_.length());
    }

private:
    UErrorCode status_ = U_ZERO_ERROR;
    icu::DecimalFormat format_;
};

// "yyyy-MM-dd HH:mm" in UTC; the serial number as milliseconds of the epoch, to the second.
class IcuSimpleDateFormat final : public UnicodeFormatter {
public:
    IcuSimpleDateFormat() : format_(icu::UnicodeString("yyyy-MM-dd HH:mm"), icu::Locale::getUS(),
                                    status_) {
        format_.setTimeZone(*icu::TimeZone::getGMT());
    }
    size_t format(double serial) override {
        text_.remove();
        format_.format(double(unixSeconds(serial)) * 1000.0, text_);
        return size_t(text_.length());
    }

private:
    UErrorCode status_ = U_ZERO_ERROR;
    icu::SimpleDateFormat format_;
};

#endif  // QV_BENCH_HAVE_ICU

}  // namespace

void addPeers(std::vector<Contender> &out) {
    using V = ValueSet;
    const auto fixed = std::chars_format::fixed, scientific = std::chars_format::scientific;
    out.push_back(makeContender<ToChars>("Peers/to_chars_fixed_2", "`to_chars` fixed 2",
                                         V::Amounts, fixed, 2));
    out.push_back(makeContender<ToChars>("Peers/to_chars_scientific_2",
                                         "`to_chars` scientific 2", V::Amounts, scientific, 2));
    out.push_back(makeContender<ToChars>("Peers/to_chars_shortest", "`to_chars` shortest",
                                         V::Amounts, fixed, -1));
    out.push_back(makeContender<Snprintf>("Peers/snprintf_%.2f", "`snprintf(\"%.2f\")`",
                                          V::Amounts, "%.2f", false));
    if (enUsNumeric())
        out.push_back(makeContender<Snprintf>("Peers/snprintf_%'.2f_en_US",
                                              "`snprintf(\"%'.2f\")` en_US", V::Amounts, "%'.2f",
                                              true));
    out.push_back(makeContender<Snprintf>("Peers/snprintf_%.2e", "`snprintf(\"%.2e\")`",
                                          V::Amounts, "%.2e", false));
    out.push_back(makeContender<Snprintf>("Peers/snprintf_%.11g", "`snprintf(\"%.11g\")`",
                                          V::Amounts, "%.11g", false));
    out.push_back(makeContender<Strftime>("Peers/strftime_gmtime_r",
                                          "`strftime` after `gmtime_r`", V::SerialDates));
#if QV_BENCH_HAVE_FMT
    out.push_back(makeContender<Fmt<FmtFixed2>>("Peers/fmt_{:.2f}", "{fmt} `{:.2f}`",
                                                V::Amounts));
    out.push_back(makeContender<Fmt<FmtFixed2Compiled>>(
        "Peers/fmt_compile_{:.2f}", "{fmt} `FMT_COMPILE(\"{:.2f}\")`", V::Amounts));
    out.push_back(makeContender<Fmt<FmtFixed2Locale>>("Peers/fmt_{:.2Lf}_en_US",
                                                      "{fmt} `{:.2Lf}` en_US", V::Amounts));
    out.push_back(makeContender<Fmt<FmtScientific2>>("Peers/fmt_{:.2e}", "{fmt} `{:.2e}`",
                                                     V::Amounts));
    out.push_back(makeContender<Fmt<FmtScientific2Compiled>>(
        "Peers/fmt_compile_{:.2e}", "{fmt} `FMT_COMPILE(\"{:.2e}\")`", V::Amounts));
    out.push_back(makeContender<Fmt<FmtShortest>>("Peers/fmt_{}", "{fmt} `{}`", V::Amounts));
    out.push_back(makeContender<Fmt<FmtShortestLocale>>("Peers/fmt_{:L}_en_US",
                                                        "{fmt} `{:L}` en_US", V::Amounts));
    out.push_back(makeContender<Fmt<FmtDateTime>>("Peers/fmt_{:%Y-%m-%d_%H:%M}_gmtime_r",
                                                  "{fmt} `{:%Y-%m-%d %H:%M}` after `gmtime_r`",
                                                  V::SerialDates));
#endif
#if QV_BENCH_HAVE_ICU
    out.push_back(makeContender<IcuNumberFormatter>(
        "Peers/icu_LocalizedNumberFormatter_.00", "ICU `LocalizedNumberFormatter` `.00` half-up",
        V::Amounts, ".00 rounding-mode-half-up"));
    out.push_back(makeContender<IcuDecimalFormat>("Peers/icu_DecimalFormat_#,##0.00",
                                                  "ICU `DecimalFormat` `#,##0.00` half-up",
                                                  V::Amounts, "#,##0.00"));
    out.push_back(makeContender<IcuDecimalFormat>("Peers/icu_DecimalFormat_0.00E+00",
                                                  "ICU `DecimalFormat` `0.00E+00` half-up",
                                                  V::Amounts, "0.00E+00"));
    out.push_back(makeContender<IcuNumberFormatter>(
        "Peers/icu_LocalizedNumberFormatter_default", "ICU `LocalizedNumberFormatter` default, "
        "no grouping", V::Amounts, "group-off"));
    out.push_back(makeContender<IcuSimpleDateFormat>("Peers/icu_SimpleDateFormat",
                                                     "ICU `SimpleDateFormat` "
                                                     "`yyyy-MM-dd HH:mm`",
                                                     V::SerialDates));
#endif
}

std::vector<std::string> missingPeers() {
    std::vector<std::string> missing;
#if !QV_BENCH_HAVE_FMT
    missing.push_back("{fmt}");
#endif
#if !QV_BENCH_HAVE_ICU
    missing.push_back("ICU");
#endif
    if (!enUsNumeric()) missing.push_back("the C library's en_US.UTF-8 locale (no `%'.2f`)");
#if QV_BENCH_HAVE_FMT
    if (enUsStdLocale().name() == "*")
        missing.push_back("a named en_US.UTF-8 std::locale ({fmt} `L` takes a numpunct facet of "
                          "en-US grouping instead)");
#endif
    return missing;
}

}  // namespace qvbench
