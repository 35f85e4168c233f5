// Option records per handle, with the en-US settings as the default of every new handle.
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "qv_da.h"

namespace {

struct Options {
    std::mutex mutex;
    std::map<int32_t, std::vector<unsigned char>> values;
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

FMTHandle QVDACreate(void) {
    Options *o = new Options;
    FMTIntlSettings s;
    QVDALocaleSettings("en-US", &s);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&s);
    o->values[FMT_OPTION_INTL].assign(bytes, bytes + sizeof s);
    o->values[FMT_OPTION_TIMEFORMAT].assign(4, 0);
    return reinterpret_cast<FMTHandle>(o);
}

void QVDADestroy(FMTHandle handle) { delete optionsOf(handle); }

int32_t QVDASetOption(FMTHandle handle, int32_t optionId, const void *data, int32_t size) {
    Options *o = optionsOf(handle);
    if (!o || !data || size < 0 || size > QVDA_MAX_OPTION) return -1;
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    std::lock_guard<std::mutex> lock(o->mutex);
    o->values[optionId].assign(bytes, bytes + size);
    return 0;
}

int32_t QVDARemoveOption(FMTHandle handle, int32_t optionId) {
    Options *o = optionsOf(handle);
    if (!o) return -1;
    std::lock_guard<std::mutex> lock(o->mutex);
    return o->values.erase(optionId) ? 0 : -1;
}

int32_t DAGetOption(FMTHandle handle, int32_t optionId, void *buffer, int32_t *size) {
    Options *o = optionsOf(handle);
    if (!o || !buffer || !size || *size < 0) return -1;
    std::lock_guard<std::mutex> lock(o->mutex);
    auto it = o->values.find(optionId);
    if (it == o->values.end()) return -1;
    size_t n = it->second.size() < size_t(*size) ? it->second.size() : size_t(*size);
    std::memcpy(buffer, it->second.data(), n);
    *size = int32_t(n);
    return 0;
}

}  // extern "C"
