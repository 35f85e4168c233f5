// String resources in Windows-1252, with an English and a German set, and the conversion of that
// character set to UTF-16.
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "qv_ut.h"
#include "windows1252.h"

namespace {

// Looks a text up by number, first among overrides set at run time and then in the current one of
// two constant tables, and copies it into the caller's buffer; a separate conversion widens such
// bytes to UTF-16 units. The language is one shared atomic pointer, so a switch shows at the next
// built-in lookup. Overrides sit in a map under a mutex and outlast a language change, while an
// atomic flag spares lookups the lock when the map is empty.
struct StringSet {
    const char *weekdays[7];
    const char *weekdaysShort[7];
    const char *months[12];
    const char *monthsShort[12];
    const char *badDate, *badTime, *invalidValue, *trueText, *falseText;
};

const StringSet kEnglish = {
    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
    {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September",
     "October", "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    "Invalid date", "Invalid time", "Invalid value", "TRUE", "FALSE"};

// German texts; 0xE4 is a-umlaut and 0xFC u-umlaut in Windows-1252.
const StringSet kGerman = {
    {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
    {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"},
    {"Januar", "Februar", "M\xE4rz", "April", "Mai", "Juni", "Juli", "August", "September",
     "Oktober", "November", "Dezember"},
    {"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
    "Ung\xFCltiges Datum", "Ung\xFCltige Zeit", "Ung\xFCltiger Wert", "WAHR", "FALSCH"};

std::atomic<const StringSet *> gLanguage{&kEnglish};
std::mutex gOverrideMutex;
std::map<int32_t, std::string> gOverrides;
std::atomic<bool> gHaveOverrides{false};

// The table pointer is loaded once, so a lookup never mixes languages. The result points to
// constant static text and stays valid after a switch.
const char *builtIn(int32_t id) {
    const StringSet &s = *gLanguage.load(std::memory_order_acquire);
    if (id >= FMT_STRING_WEEKDAY_NAME && id < FMT_STRING_WEEKDAY_NAME + 7)
        return s.weekdays[id - FMT_STRING_WEEKDAY_NAME];
    if (id >= FMT_STRING_WEEKDAY_NAME2 && id < FMT_STRING_WEEKDAY_NAME2 + 7)
        return s.weekdaysShort[id - FMT_STRING_WEEKDAY_NAME2];
    // Month ids count from 1: FMT_STRING_MONTH_NAME + 3 reads months[2], "March" in English.
    if (id >= FMT_STRING_MONTH_NAME + 1 && id <= FMT_STRING_MONTH_NAME + 12)
        return s.months[id - FMT_STRING_MONTH_NAME - 1];
    if (id >= FMT_STRING_MONTH_NAME2 + 1 && id <= FMT_STRING_MONTH_NAME2 + 12)
        return s.monthsShort[id - FMT_STRING_MONTH_NAME2 - 1];
    switch (id) {
        case FMT_STRING_BAD_DATE: return s.badDate;
        case FMT_STRING_BAD_TIME: return s.badTime;
        case FMT_STRING_INVALID_VALUE: return s.invalidValue;
        case FMT_STRING_TRUE: return s.trueText;
        case FMT_STRING_FALSE: return s.falseText;
        default: return nullptr;
    }
}

}  // namespace

extern "C" {

// The match is exact, so "DE" gives -1 and leaves the language as it was.
int32_t QVUTSetLanguage(const char *language) {
    if (!language) return -1;
    if (std::strcmp(language, "en") == 0) gLanguage.store(&kEnglish, std::memory_order_release);
    else if (std::strcmp(language, "de") == 0) gLanguage.store(&kGerman, std::memory_order_release);
    else return -1;
    return 0;
}

// Null text restores the built-in string, whereas an empty text is a real override and reads back
// with length 0.
int32_t QVUTSetString(int32_t id, const char *text) {
    std::lock_guard<std::mutex> lock(gOverrideMutex);
    if (text) gOverrides[id] = text;
    else gOverrides.erase(id);
    // Stored while the lock is held, so that the flag follows the map's changes in order.
    gHaveOverrides.store(!gOverrides.empty(), std::memory_order_release);
    return 0;
}

int32_t UTGetString(int32_t id, char *buffer, int32_t size, int32_t reserved) {
    (void)reserved;
    if (!buffer || size <= 0) return -1;
    const char *text = nullptr;
    // Holds the override beyond the lock, since another thread may replace or erase the map entry
    // before the bytes are copied out.
    std::string copy;
    if (gHaveOverrides.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(gOverrideMutex);
        auto it = gOverrides.find(id);
        if (it != gOverrides.end()) {
            copy = it->second;
            text = copy.c_str();
        }
    }
    if (!text) text = builtIn(id);
    if (!text) {
        buffer[0] = 0;
        return -1;
    }
    size_t n = std::strlen(text);
    // Size 4 cuts "Monday" to "Mon" plus the terminator and returns 3, the length written.
    if (n > size_t(size) - 1) n = size_t(size) - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return int32_t(n);
}

int32_t UTGetUnknownCharSet(int32_t query) {
    (void)query;
    return QVUT_CHARSET_1252;
}

// The destination must hold one unit per source byte plus the terminator; a null source gives an
// empty text.
int32_t UTMultiToDoubleByte(uint16_t *destination, const char *source, int32_t charSet) {
    if (!destination) return 0;
    int32_t n = 0;
    if (source) {
        for (; source[n]; ++n) {
            // Where char is signed, widening 0xE4 directly would give 0xFFE4.
            unsigned char byte = static_cast<unsigned char>(source[n]);
            uint16_t unit = byte;
            // Byte 0x80 becomes 0x20AC, while the hole 0x81 and bytes from 0xA0 up keep their
            // value.
            if (charSet == QVUT_CHARSET_1252 && qv::ut::windows1252High(byte))
                unit = qv::ut::windows1252High(byte);
            destination[n] = unit;
        }
    }
    destination[n] = 0;
    return n;
}

// Counting stops at 65535, because a longer count would wrap in the 16-bit result.
uint16_t UTwstrlen(const uint16_t *text) {
    if (!text) return 0;
    uint32_t n = 0;
    while (text[n] && n < 0xFFFF) ++n;
    return uint16_t(n);
}

}  // extern "C"
