/*
 * A small host: builds a chunk store with a two-section number format and a date format, a
 * context over it, and prints a few values through the formatter's main entry points.
 * It uses only fmt.h and the platform libraries' public headers; start your own host from here.
 */
#include <stdio.h>
#include <string.h>

#include "fmt.h"
#include "qv_ch.h"
#include "qv_context.h"
#include "qv_da.h"

/* Serial numbers count days from 30 December 1899 (day 1 is 1 January 1900); adding this offset
 * makes them Julian day numbers. */
#define SERIAL_1900_OFFSET 2415020u

/* Prints UTF-16 units as UTF-8 (the formatter's texts stay in the Basic Multilingual Plane). */
static void printUnits(const char *label, const uint16_t *units, int count) {
    printf("%-28s ", label);
    for (int i = 0; i < count; ++i) {
        unsigned c = units[i];
        if (c < 0x80) {
            putchar((int)c);
        } else if (c < 0x800) {
            putchar((int)(0xC0 | (c >> 6)));
            putchar((int)(0x80 | (c & 0x3F)));
        } else {
            putchar((int)(0xE0 | (c >> 12)));
            putchar((int)(0x80 | ((c >> 6) & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        }
    }
    printf("|\n");
}

static int32_t token(FMTHandle store, int32_t code) {
    return QVCHAppendItem(store, FMT_ITEM_TOKEN, code, 0, 0);
}

static int32_t text(FMTHandle store, const char *ascii) {
    uint16_t units[64];
    int32_t n = 0;
    while (ascii[n] && n < 64) {
        units[n] = (uint16_t)(unsigned char)ascii[n];
        ++n;
    }
    return QVCHAppendTextRun(store, units, n);
}

static void groupedTwoDecimals(FMTHandle store) {
    token(store, FMT_TOKEN_DIGIT_OPTIONAL);
    token(store, FMT_TOKEN_THOUSANDS);
    token(store, FMT_TOKEN_DIGIT_OPTIONAL);
    token(store, FMT_TOKEN_DIGIT_OPTIONAL);
    token(store, FMT_TOKEN_DIGIT_ZERO);
    token(store, FMT_TOKEN_DECIMAL_POINT);
    token(store, FMT_TOKEN_DIGIT_ZERO);
    token(store, FMT_TOKEN_DIGIT_ZERO);
}

/* "#,##0.00;(#,##0.00)": a condition sends values below 0, as their absolute value, to the
 * second section, which follows inline behind a marker.  Returns the first item's id. */
static int32_t writeTwoSectionFormat(FMTHandle store) {
    const int32_t negativeKey = 1;
    double zero = 0.0;
    int32_t first = QVCHAppendItem(store, FMT_ITEM_CONDITION,
                                   FMT_COND_LESS | FMT_CONDITION_INLINE_TARGET, 0, negativeKey);
    QVCHAppendValue(store, (const uint8_t *)&zero, sizeof zero, 0, FMT_KIND_DOUBLE_LE);
    groupedTwoDecimals(store);
    QVCHAppendItem(store, FMT_ITEM_END, 0, 0, 0);
    QVCHAppendItem(store, FMT_ITEM_MARKER, FMT_MARKER_INLINE_TARGET, negativeKey, 0);
    QVCHAppendItem(store, FMT_ITEM_COLOR, 3, 0, 0); /* the negative section asks for colour 3 */
    text(store, "(");
    groupedTwoDecimals(store);
    text(store, ")");
    QVCHAppendItem(store, FMT_ITEM_END, 0, 0, 0);
    return first;
}

/* "yyyy-mm-dd hh:mm" on a 24-hour clock. */
static int32_t writeDateFormat(FMTHandle store) {
    int32_t first = token(store, FMT_TOKEN_YEAR_4);
    text(store, "-");
    token(store, FMT_TOKEN_MONTH_2);
    text(store, "-");
    token(store, FMT_TOKEN_DAY_2);
    text(store, " ");
    token(store, FMT_TOKEN_HOUR_2);
    token(store, FMT_TOKEN_TIME_SEP);
    token(store, FMT_TOKEN_MINUTE_2);
    token(store, FMT_TOKEN_24_HOUR);
    QVCHAppendItem(store, FMT_ITEM_END, 0, 0, 0);
    return first;
}

int main(void) {
    FMTHandle store = QVCHCreate();
    FMTHandle options = QVDACreate(); /* en-US settings */
    FMTContext *context = QVContextCreate(store, options);
    if (!store || !options || !context) return 1;

    int32_t money = writeTwoSectionFormat(store);
    int32_t stamp = writeDateFormat(store);
    /* A tag record lets other parts of the host find the format by its key. */
    QVCHAppendTag(store, money, FMT_TAG_NUMBER_FORMAT, 100);

    /* Room for 256 units and the longest single token, as every number-format call needs. */
    uint16_t out[300];
    const FMTHandle cacheKey = 1; /* compiled formats without conditions stay in the cache */
    const double values[] = {1234567.891, -42.5, 0.0};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) {
        int32_t attribute = 0, color = 0;
        int n = FMTFormatNumber(context, 0, out, 256, money, values[i], 0, 0, 0, &attribute, &color,
                                cacheKey, NULL, 0, 0);
        char label[64];
        snprintf(label, sizeof label, "%.3f (colour %d):", values[i], (int)color);
        printUnits(label, out, n);
    }
    {
        int32_t attribute = 0, color = 0;
        /* 5 January 2004 13:07:09 as a 1900-system serial number with the leap-day option. */
        double serial = 37991.0 + (13 * 3600 + 7 * 60 + 9) / 86400.0;
        int n = FMTFormatNumber(context, 0, out, 256, stamp, serial, SERIAL_1900_OFFSET,
                                FMT_DATE_1900_LEAP_DAY, 0, &attribute, &color, cacheKey, NULL, 0, 0);
        printUnits("date and time:", out, n);
    }

    /* A fixed display type: currency with two decimals, grouping and parentheses.  With a
     * context the value comes from a value item. */
    {
        double amount = -1234.5;
        int32_t valueItem =
            QVCHAppendValue(store, (const uint8_t *)&amount, sizeof amount, 0, FMT_KIND_DOUBLE_LE);
        int32_t display = QVCHAppendItem(store, 0, (FMT_DISPLAY_CURRENCY << 16) | 2,
                                         FMT_DISPLAY_PARENS | FMT_DISPLAY_GROUPING, 0);
        int32_t color = 0;
        int n = FMTFormatNumber35(context, 0, out, 0, display, 0.0, valueItem, 0, 0, 0, &color,
                                  NULL, 0);
        printUnits("currency display type:", out, n);
    }

    /* The fixed date formatter: month/day/year in the settings' order and separator. */
    {
        uint16_t date[FMT_DATETIME_OUTPUT_UNITS];
        int32_t order = (1 << FMT_ORDER_MONTH_SHIFT) | (2 << FMT_ORDER_DAY_SHIFT) |
                        (3 << FMT_ORDER_YEAR_SHIFT);
        FMTFormatDateTime(context, date, 37991.0, FMT_DISPLAY_DATE,
                          FMT_DT_MONTH_NUMBER | FMT_DT_DAY | FMT_DT_YEAR_4, order,
                          SERIAL_1900_OFFSET, FMT_DATE_1900_LEAP_DAY, 1.0, 0);
        int n = 0;
        while (n < FMT_DATETIME_OUTPUT_UNITS && date[n]) ++n;
        printUnits("date display type:", date, n);
    }

    /* Counter labels carry no terminator: the count says how long they are. */
    {
        FMTCounterFormat counter;
        memset(&counter, 0, sizeof counter);
        uint16_t label[FMT_COUNTER_OUTPUT_UNITS];
        counter.styleFlags = FMT_COUNTER_ROMAN;
        printUnits("roman counter 14:", label, FMTGenerateCounterNumber(&counter, label, 14));
        counter.styleFlags = FMT_COUNTER_LETTERS | FMT_COUNTER_LOWER_CASE;
        printUnits("letter counter 28:", label, FMTGenerateCounterNumber(&counter, label, 28));
    }

    QVContextDestroy(context);
    QVDADestroy(options);
    QVCHDestroy(store);
    return 0;
}
