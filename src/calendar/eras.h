// The Japanese eras from Meiji on, as spreadsheets reckon them, and the other year counts that
// format codes can show: the Taiwan calendar's and the Buddhist year.
#ifndef QV_FMT_CALENDAR_ERAS_H
#define QV_FMT_CALENDAR_ERAS_H

#include <stdint.h>

namespace qv {

struct JapaneseEra {
    int32_t year, month, day;  // the first day of the era (Gregorian)
    char16_t letter;           // g
    char16_t shortName;        // gg
    char16_t name[2];          // ggg
};

// The first day of each era, as the spreadsheet's calendar data has them: Meiji from the start
// of 1868, Taisho from 30 July 1912, Showa from 25 December 1926, Heisei from 8 January 1989,
// Reiwa from 1 May 2019.  In ascending order.
inline constexpr JapaneseEra kJapaneseEras[] = {
    {1868, 1, 1, u'M', u'\u660E', {u'\u660E', u'\u6CBB'}},   // Meiji
    {1912, 7, 30, u'T', u'\u5927', {u'\u5927', u'\u6B63'}},  // Taisho
    {1926, 12, 25, u'S', u'\u662D', {u'\u662D', u'\u548C'}}, // Showa
    {1989, 1, 8, u'H', u'\u5E73', {u'\u5E73', u'\u6210'}},   // Heisei
    {2019, 5, 1, u'R', u'\u4EE4', {u'\u4EE4', u'\u548C'}},   // Reiwa
};

// The era of a Gregorian date, or nullptr before Meiji.
inline const JapaneseEra *japaneseEraOf(int32_t day, int32_t month, int32_t year) {
    const JapaneseEra *found = nullptr;
    for (const JapaneseEra &e : kJapaneseEras) {
        const bool started = year != e.year ? year > e.year
                             : month != e.month ? month > e.month
                                                : day >= e.day;
        if (started) found = &e;
    }
    return found;
}

// The year of the era: its first year is 1.  Before Meiji, the Gregorian year.
inline int32_t japaneseEraYear(int32_t day, int32_t month, int32_t year) {
    const JapaneseEra *e = japaneseEraOf(day, month, year);
    return e ? year - e->year + 1 : year;
}

// The Taiwan calendar counts from 1912 (its year 1); before it, as before Meiji, the
// Gregorian year stands.
constexpr int32_t kRocYearOffset = 1911;
constexpr int32_t rocYear(int32_t year) {
    return year > kRocYearOffset ? year - kRocYearOffset : year;
}
// The Buddhist era counts 543 years more than the Gregorian.
constexpr int32_t kBuddhistYearOffset = 543;

}  // namespace qv

#endif
