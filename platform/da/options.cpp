// Option records per handle, with the en-US settings as the default of every new handle.
//
// Formatting calls read the settings once per value, from many threads at a time, while options
// change rarely.  So reads take no lock: each handle publishes an immutable table of its options,
// and a change builds a new table and publishes it.  Tables that were replaced are kept until the
// handle is destroyed, since a reader may still be copying out of one.
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "qv_da.h"

namespace {

struct Option {
    int32_t id;
    int32_t size;
    unsigned char bytes[QVDA_MAX_OPTION];
};

using Table = std::vector<Option>;

struct Options {
    std::mutex writeMutex;
    std::atomic<const Table *> current{nullptr};
    std::vector<std::unique_ptr<Table>> tables;  // every table ever published, newest last

    // Publishes a copy of the current table changed by `edit`; callers hold writeMutex.
    template <typename Edit>
    bool change(Edit edit) {
        auto next = std::make_unique<Table>(tables.empty() ? Table() : *tables.back());
        if (!edit(*next)) return false;
        current.store(next.get(), std::memory_order_release);
        tables.push_back(std::move(next));
        return true;
    }
};

Options *optionsOf(FMTHandle handle) { return reinterpret_cast<Options *>(handle); }

void fillText(char *field, size_t size, const char *text) {
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

}  // namespace

extern "C" {

int32_t QVDALocaleSettings(const char *locale, FMTIntlSettings *s) {
    if (!locale || !s) return -1;
    if (std::strcmp(locale, "en-US") == 0) {
        std::memset(s, 0, sizeof *s);
        s->decimalSep = '.';
        s->thousandSep = ',';
        s->dateSep = '/';
        s->timeSep = ':';
        fillText(s->currency, sizeof s->currency, "$");
        fillText(s->amText, sizeof s->amText, "AM");
        fillText(s->pmText, sizeof s->pmText, "PM");
        s->amLength = 2;
        s->pmLength = 2;
        s->currencyPlacement = FMT_CURRENCY_BEFORE;
        s->dateOrder = FMT_DATE_ORDER_MDY;
        return 0;
    }
    if (std::strcmp(locale, "de-DE") == 0) {
        // 24-hour clock without AM/PM texts, the euro sign (0x80 in Windows-1252) after the
        // number with a blank, day-month-year.
        std::memset(s, 0, sizeof *s);
        s->decimalSep = ',';
        s->thousandSep = '.';
        s->dateSep = '.';
        s->timeSep = ':';
        fillText(s->currency, sizeof s->currency, "\x80");
        s->currencyPlacement = FMT_CURRENCY_BLANK;
        s->dateOrder = FMT_DATE_ORDER_DMY;
        return 0;
    }
    return -1;
}

int32_t QVDASetLocalePatterns(FMTHandle handle, const char *locale) {
    // The long date and long time of each locale, as patterns of date and time codes.
    struct Patterns {
        const char *locale, *longDate, *longTime;
    };
    static const Patterns kPatterns[] = {
        {"en-US", "dddd, mmmm d, yyyy", "h:mm:ss AM/PM"},
        {"de-DE", "dddd, d. mmmm yyyy", "hh:mm:ss"},
    };
    if (!locale) return -1;
    for (const Patterns &p : kPatterns) {
        if (std::strcmp(locale, p.locale) != 0) continue;
        char date[FMT_PATTERN_BYTES], time[FMT_PATTERN_BYTES];
        fillText(date, sizeof date, p.longDate);
        fillText(time, sizeof time, p.longTime);
        if (QVDASetOption(handle, FMT_OPTION_LONG_DATE, date, sizeof date) != 0) return -1;
        return QVDASetOption(handle, FMT_OPTION_LONG_TIME, time, sizeof time);
    }
    return -1;
}

FMTHandle QVDACreate(void) {
    Options *o = new Options;
    FMTIntlSettings s;
    QVDALocaleSettings("en-US", &s);
    const uint32_t timeFormat = 0;
    QVDASetOption(reinterpret_cast<FMTHandle>(o), FMT_OPTION_INTL, &s, sizeof s);
    QVDASetOption(reinterpret_cast<FMTHandle>(o), FMT_OPTION_TIMEFORMAT, &timeFormat,
                  sizeof timeFormat);
    QVDASetLocalePatterns(reinterpret_cast<FMTHandle>(o), "en-US");
    return reinterpret_cast<FMTHandle>(o);
}

void QVDADestroy(FMTHandle handle) { delete optionsOf(handle); }

int32_t QVDASetOption(FMTHandle handle, int32_t optionId, const void *data, int32_t size) {
    Options *o = optionsOf(handle);
    if (!o || !data || size < 0 || size > QVDA_MAX_OPTION) return -1;
    std::lock_guard<std::mutex> lock(o->writeMutex);
    o->change([&](Table &t) {
        Option value{optionId, size, {}};
        std::memcpy(value.bytes, data, size_t(size));
        for (Option &existing : t)
            if (existing.id == optionId) {
                existing = value;
                return true;
            }
        t.push_back(value);
        return true;
    });
    return 0;
}

int32_t QVDARemoveOption(FMTHandle handle, int32_t optionId) {
    Options *o = optionsOf(handle);
    if (!o) return -1;
    std::lock_guard<std::mutex> lock(o->writeMutex);
    bool removed = o->change([&](Table &t) {
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].id == optionId) {
                t.erase(t.begin() + long(i));
                return true;
            }
        return false;
    });
    return removed ? 0 : -1;
}

int32_t DAGetOption(FMTHandle handle, int32_t optionId, void *buffer, int32_t *size) {
    Options *o = optionsOf(handle);
    if (!o || !buffer || !size || *size < 0) return -1;
    const Table *t = o->current.load(std::memory_order_acquire);
    if (!t) return -1;
    for (const Option &option : *t) {
        if (option.id != optionId) continue;
        int32_t n = option.size < *size ? option.size : *size;
        std::memcpy(buffer, option.bytes, size_t(n));
        *size = n;
        return 0;
    }
    return -1;
}

}  // extern "C"
