/*
 * fmt.h - public interface of libqv_fmt.so, the display-text formatter of stored document values.
 *
 * Every export is a plain C function with the default calling convention of its target (cdecl on
 * i386).  All text is UTF-16 in buffers that the caller owns; no export allocates except the
 * compiled formats that enter the utility library's cache.  The library keeps no state of its own
 * apart from the two exported globals locDecimal and locSign.
 */
#ifndef QV_FMT_H
#define QV_FMT_H

#include <stddef.h>
#include <stdint.h>

#if defined(QV_FMT_BUILDING)
#define FMT_API __attribute__((visibility("default")))
#else
#define FMT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------------
 * Handles and the host context
 * ------------------------------------------------------------------------------------------- */

/* Every chunk-store handle, option handle and cache key is one pointer-sized word. */
typedef uintptr_t FMTHandle;

/* The host context: an array of pointer-sized words owned by the host.  The library reads only
 * the three words named below; the others belong to the host. */
#define FMT_CONTEXT_WORDS 24
#define FMT_CONTEXT_CHUNK_HANDLE 1    /* the chunk-store handle */
#define FMT_CONTEXT_OPTION_CALLBACK 9 /* an FMTOptionCallback */
#define FMT_CONTEXT_SCRATCH_BASE 21   /* base pointer of the scratch area */

/* Byte offsets from the scratch base: the engine's digit text and the fixed-type layout buffer. */
#define FMT_SCRATCH_DIGIT_TEXT 2120
#define FMT_SCRATCH_LAYOUT 2376
/* The smallest scratch area that serves every export.  The engine's digit text holds 263 units
 * (256 digits and the point, six units of exponent text, the terminator) and ends 14 bytes
 * after the fixed-type layout buffer of 256 bytes. */
#define FMT_DIGIT_TEXT_UNITS 263
#define FMT_SCRATCH_MIN_SIZE (FMT_SCRATCH_DIGIT_TEXT + FMT_DIGIT_TEXT_UNITS * 2)

typedef struct FMTContext {
    uintptr_t words[FMT_CONTEXT_WORDS];
} FMTContext;

/* The option callback kept in word 9; its result is never read. */
typedef int32_t (*FMTOptionCallback)(FMTContext *context, int32_t optionId, int32_t size,
                                     void *buffer);

/* ---------------------------------------------------------------------------------------------
 * Options and international settings
 * ------------------------------------------------------------------------------------------- */

#define FMT_OPTION_INTL 338681       /* 40 bytes: FMTIntlSettings */
#define FMT_OPTION_TIMEFORMAT 338483 /* 4 bytes: bit 1 keeps 12-hour forms without AM/PM texts */
#define FMT_TIMEFORMAT_KEEP_12_HOUR 0x2
/* This library's extension: the settings' long date and long time as patterns of date and
 * time codes (d dd ddd dddd m mm mmm mmmm yy yyyy h hh m mm s ss AM/PM A/P, "quoted" text, "/"
 * and ":" the settings' separators, any other byte as itself), 0-terminated within
 * FMT_PATTERN_BYTES bytes.  Tokens 331 and 332 show them; a host without them gets
 * "dddd, mmmm d, yyyy" and "h:mm:ss AM/PM". */
#define FMT_OPTION_LONG_DATE 338690
#define FMT_OPTION_LONG_TIME 338691
#define FMT_PATTERN_BYTES 32

/* currencyPlacement bits */
#define FMT_CURRENCY_BEFORE 0x1
#define FMT_CURRENCY_BLANK 0x2

/* dateOrder values */
#define FMT_DATE_ORDER_MDY 0
#define FMT_DATE_ORDER_DMY 1
#define FMT_DATE_ORDER_YMD 2

typedef struct FMTIntlSettings {
    char decimalSep;            /* byte 0 */
    char thousandSep;           /* byte 1 */
    char dateSep;               /* byte 2 */
    char timeSep;               /* byte 3 */
    char currency[8];           /* bytes 4-11, ends at its first 0 byte */
    char amText[8];             /* bytes 12-19 */
    char pmText[8];             /* bytes 20-27 */
    uint32_t amLength;          /* bytes 28-31: <= 2 a byte string, else big-endian UTF-16 bytes */
    uint32_t pmLength;          /* bytes 32-35 */
    uint16_t currencyPlacement; /* bytes 36-37 */
    uint16_t dateOrder;         /* bytes 38-39 */
} FMTIntlSettings;

/* ---------------------------------------------------------------------------------------------
 * Localized string ids (the host's string resources)
 * ------------------------------------------------------------------------------------------- */

#define FMT_STRING_WEEKDAY_NAME 65736  /* + weekday, 0 Monday .. 6 Sunday */
#define FMT_STRING_WEEKDAY_NAME2 65743 /* + weekday, the second set */
#define FMT_STRING_MONTH_NAME 65755    /* + month, 1 .. 12 */
#define FMT_STRING_MONTH_NAME2 65775   /* + month, the second set */
#define FMT_STRING_BAD_DATE 65796      /* a date that cannot be shown */
#define FMT_STRING_BAD_TIME 65797      /* a time that cannot be shown */
#define FMT_STRING_INVALID_VALUE 65798 /* a value that is marked invalid */
#define FMT_STRING_TRUE 65799
#define FMT_STRING_FALSE 65800
/* The character-set query passed to UTGetUnknownCharSet for string resources. */
#define FMT_STRING_CHARSET_QUERY 0x30100

/* ---------------------------------------------------------------------------------------------
 * Chunk store: item classes, item types and their words
 * ------------------------------------------------------------------------------------------- */

#define FMT_CLASS_ITEMS 0  /* records of four int32 words, word 0 the type */
#define FMT_CLASS_TEXT 2   /* one UTF-16 unit per item */
#define FMT_CLASS_TAGS 16  /* records of three 32-bit words: first item id, tag, key */
#define FMT_CLASS_VALUES 17 /* raw value bytes, up to 16 per item */

#define FMT_ITEM_TEXT_RUN 7     /* word 1 first unit id (class 2), word 2 unit count */
#define FMT_ITEM_TOKEN 24       /* word 1 the token code */
#define FMT_ITEM_COLOR 25       /* word 1 the colour returned through colorOut */
#define FMT_ITEM_ATTRIBUTE 60   /* word 1 bit 0 clear: word 2 is the attribute, else 0 */
#define FMT_ITEM_MARKER 67      /* word 1 FMT_MARKER_INLINE_TARGET, word 2 the target's key */
#define FMT_ITEM_END 68         /* end of a format or text */
#define FMT_ITEM_CONDITION 128  /* word 1 operator | flags, word 2 pass flags, word 3 target key */
#define FMT_ITEM_VALUE 224      /* word 1 value bytes id (class 17), word 2 scale, word 3 kind */

#define FMT_MARKER_INLINE_TARGET 0x20130000
#define FMT_TAG_NUMBER_FORMAT 0xA0100000u

/* Condition item, word 1: operator in bits 0-15, inline target flag in bit 16. */
#define FMT_CONDITION_OPERATOR_MASK 0xFFFF
#define FMT_CONDITION_INLINE_TARGET 0x10000
/* Condition item, word 2 bit 0: pass the value itself, else its absolute value. */
#define FMT_CONDITION_PASS_SIGNED 0x1
#define FMT_COND_LESS 1
#define FMT_COND_GREATER 2
#define FMT_COND_EQUAL 3
#define FMT_COND_LESS_EQUAL 4
#define FMT_COND_GREATER_EQUAL 5
#define FMT_COND_NOT_EQUAL 6
#define FMT_COND_NEVER 7
#define FMT_COND_ALWAYS 8

/* Storage kinds of value items */
#define FMT_KIND_INT32_LE 0
#define FMT_KIND_UINT32_LE 1
#define FMT_KIND_FLOAT_LE 2
#define FMT_KIND_FLOAT_BE 3
#define FMT_KIND_DOUBLE_LE 4 /* with the no-value marker */
#define FMT_KIND_DOUBLE_BE 5
#define FMT_KIND_REAL10_LE 6
#define FMT_KIND_REAL10_BE 7
#define FMT_KIND_PACKED_DECIMAL 8
#define FMT_KIND_NONE 9
#define FMT_KIND_NONE2 10
#define FMT_KIND_INT32_BE 13
#define FMT_KIND_UINT32_BE 14
#define FMT_KIND_COMPACT 15

/* ---------------------------------------------------------------------------------------------
 * Compiled number formats
 * ------------------------------------------------------------------------------------------- */

#define FMT_MAX_TOKENS 256
#define FMT_TOKEN_CODED 0x80000000u /* a token word with this bit holds a code, else a unit */

#define FMT_TOKEN_DIGIT_ZERO 256
#define FMT_TOKEN_DIGIT_OPTIONAL 257
#define FMT_TOKEN_DIGIT_SPACE 258
#define FMT_TOKEN_DECIMAL_POINT 259
#define FMT_TOKEN_PERCENT 260
#define FMT_TOKEN_NUMBER_TEXT 261 /* also the text placeholder of FMTFormatText */
#define FMT_TOKEN_MASK_DIGITS 262
#define FMT_TOKEN_QUOTED_CHAR 263
#define FMT_TOKEN_REPEAT_CHAR 264
#define FMT_TOKEN_CURRENCY 265
#define FMT_TOKEN_THOUSANDS 266
#define FMT_TOKEN_EXPONENT 267
#define FMT_TOKEN_BOOLEAN 268
#define FMT_TOKEN_GENERAL 269
#define FMT_TOKEN_FRACTION_1 273   /* best fraction, one-digit denominator */
#define FMT_TOKEN_FRACTION_2 274   /* best fraction, up to two digits */
#define FMT_TOKEN_FRACTION_3 275   /* best fraction, up to three digits */
#define FMT_TOKEN_FRACTION_HALVES 276
#define FMT_TOKEN_FRACTION_QUARTERS 277
#define FMT_TOKEN_FRACTION_EIGHTHS 278
#define FMT_TOKEN_FRACTION_SIXTEENTHS 279
#define FMT_TOKEN_FRACTION_TENTHS 280
#define FMT_TOKEN_FRACTION_HUNDREDTHS 281
#define FMT_TOKEN_FRACTION_DENOMINATOR 282 /* a fixed denominator, held in the next token word */
#define FMT_TOKEN_WEEKDAY_NAME2 288
#define FMT_TOKEN_DAY_2 289
#define FMT_TOKEN_DAY 290
#define FMT_TOKEN_MONTH_2 291
#define FMT_TOKEN_MONTH 292
#define FMT_TOKEN_MONTH_NAME 293
#define FMT_TOKEN_MONTH_NAME2 294
#define FMT_TOKEN_YEAR_4 295
#define FMT_TOKEN_YEAR_2 296
#define FMT_TOKEN_HOUR_2 297
#define FMT_TOKEN_HOUR 298
#define FMT_TOKEN_MINUTE_2 299
#define FMT_TOKEN_MINUTE 300
#define FMT_TOKEN_SECOND_2 301
#define FMT_TOKEN_AMPM 303
#define FMT_TOKEN_DATE_SEP 304
#define FMT_TOKEN_TIME_SEP 305
#define FMT_TOKEN_24_HOUR 306
#define FMT_TOKEN_WEEKDAY_NAME 307
#define FMT_TOKEN_LONG_DATE 308
#define FMT_TOKEN_SHORT_DATE 309
#define FMT_TOKEN_MONTH_INITIAL 314
#define FMT_TOKEN_ELAPSED 316
/* Tokens of this library's own, outside the codes stored formats use (the format-code compiler
 * writes them; the historical engine passed them over).  Each writes at the output position. */
#define FMT_TOKEN_SECOND 320              /* seconds, one or two digits (s) */
#define FMT_TOKEN_SECOND_FRACTION_1 321   /* decimalSep and tenths of a second (ss.0) */
#define FMT_TOKEN_SECOND_FRACTION_2 322   /* hundredths (ss.00) */
#define FMT_TOKEN_SECOND_FRACTION_3 323   /* thousandths (ss.000) */
#define FMT_TOKEN_ELAPSED_HOURS_2 324     /* elapsed hours, at least two digits ([hh]) */
#define FMT_TOKEN_ELAPSED_MINUTES 325     /* elapsed minutes ([m]) */
#define FMT_TOKEN_ELAPSED_MINUTES_2 326   /* elapsed minutes, at least two digits ([mm]) */
#define FMT_TOKEN_ELAPSED_SECONDS 327     /* elapsed seconds ([s]) */
#define FMT_TOKEN_ELAPSED_SECONDS_2 328   /* elapsed seconds, at least two digits ([ss]) */
#define FMT_TOKEN_AMPM_INITIAL 329        /* first unit of the AM/PM text, upper case (A/P) */
#define FMT_TOKEN_AMPM_INITIAL_LOWER 330  /* the same in lower case (a/p) */
#define FMT_TOKEN_SYSTEM_LONG_DATE 331    /* the settings' long date (FMT_OPTION_LONG_DATE) */
#define FMT_TOKEN_SYSTEM_LONG_TIME 332    /* the settings' long time (FMT_OPTION_LONG_TIME) */
#define FMT_TOKEN_ERA_LETTER 333          /* Japanese era, its letter (g) */
#define FMT_TOKEN_ERA_NAME_SHORT 334      /* Japanese era, its short name (gg) */
#define FMT_TOKEN_ERA_NAME 335            /* Japanese era, its name (ggg) */
#define FMT_TOKEN_ERA_YEAR 336            /* year of the Japanese era (e; before Meiji the year) */
#define FMT_TOKEN_ERA_YEAR_2 337          /* year of the Japanese era, two digits (ee) */
#define FMT_TOKEN_ROC_YEAR 338            /* Taiwan calendar year, year - 1911 from 1912 (e) */
#define FMT_TOKEN_BUDDHIST_YEAR_2 339     /* Buddhist year, year + 543, two digits (b, bb) */
#define FMT_TOKEN_BUDDHIST_YEAR_4 340     /* Buddhist year, four digits (bbbb) */

/* Flags word of a compiled format */
#define FMT_FLAG_GENERAL 0x1
#define FMT_FLAG_SCIENTIFIC 0x2
#define FMT_FLAG_DATE_TIME 0x4
#define FMT_FLAG_PERCENT 0x8
#define FMT_FLAG_DIGITS 0x10
#define FMT_FLAG_24_HOUR 0x20
#define FMT_FLAG_ATTRIBUTE 0x40
#define FMT_FLAG_COLOR 0x80
#define FMT_FLAG_CALENDAR 0x100
#define FMT_FLAG_FRACTION 0x200
#define FMT_FLAG_RUNNING 0x400
#define FMT_FLAG_ELAPSED 0x800
/* This library's extension: the format shows fractions of a second (tokens 321 to 323), so the
 * time is rounded to the places they show instead of to the second. */
#define FMT_FLAG_SECOND_FRACTION 0x1000

/* pointIndex while no decimal point has been seen */
#define FMT_NO_POINT 256

/* The token word after FMT_TOKEN_FRACTION_DENOMINATOR: FMT_TOKEN_CODED | FMT_DENOMINATOR_WORD | d,
 * d from 1 to FMT_MAX_FIXED_DENOMINATOR (a code that no token has, so compiling it sets nothing) */
#define FMT_DENOMINATOR_WORD 0x10000
#define FMT_MAX_FIXED_DENOMINATOR 0xFFFF

/* numberOptions bit 1: a single exponent digit is allowed */
#define FMT_NUMBER_ONE_EXPONENT_DIGIT 0x2
/* numberOptions bit 2: spreadsheet display.  The call shows the value as a desktop spreadsheet
 * shows it in a cell, instead of by the engine's own rules: General fits 11 characters, at most
 * 15 significant digits, optional digits that show nothing, fractions padded with blanks, and
 * sections chosen by a "<" or "<=" condition show no minus sign.  (FMTFormatText shows texts and
 * takes no such bit.)  The compiled format and its cache entry are the same for both rule sets;
 * the bit changes only the run.  Clear (the default), every result is the engine's own. */
#define FMT_NUMBER_SPREADSHEET_DISPLAY 0x4
/* dateOptions bit 0: the 1900 leap-day compensation */
#define FMT_DATE_1900_LEAP_DAY 0x1

/* The compiled number format: 266 32-bit words on i386.  On x86-64 `self` is a pointer and the
 * record is 1072 bytes. */
typedef struct FMTCompiledFormat {
    uintptr_t self; /* its own address when allocated for the cache, else 0 */
    int32_t tokenCount;
    int32_t pointIndex;
    int32_t fracPlaceholders;
    int32_t intPlaceholders;
    int32_t expPlaceholders;
    int32_t attribute;
    int32_t color;
    uint32_t flags;
    int32_t fractionCode;
    uint32_t tokens[FMT_MAX_TOKENS];
} FMTCompiledFormat;

/* ---------------------------------------------------------------------------------------------
 * Fixed display types (FMTFormatNumber35, FMTFormatDateTime)
 * ------------------------------------------------------------------------------------------- */

#define FMT_DISPLAY_GENERAL 0
#define FMT_DISPLAY_CURRENCY 1
#define FMT_DISPLAY_PERCENT 2
#define FMT_DISPLAY_SCIENTIFIC 3
#define FMT_DISPLAY_FIXED 4
#define FMT_DISPLAY_DATE_TIME 5
#define FMT_DISPLAY_DATE 6
#define FMT_DISPLAY_TIME 7
#define FMT_DISPLAY_BOOLEAN 8
#define FMT_DISPLAY_DOS_DATE 9

/* Display flags of the numeric types */
#define FMT_DISPLAY_PARENS 0x1
#define FMT_DISPLAY_MARK 0x2
#define FMT_DISPLAY_PARENS_MARK 0x4
#define FMT_DISPLAY_GROUPING 0x8
#define FMT_DISPLAY_SCALE_MASK 0xF0
/* The value stored through colorOut for a negative number with a mark flag */
#define FMT_NEGATIVE_MARK 255

/* Flags of FMTFormatDateTime */
#define FMT_DT_SEP_SLASH 0x100
#define FMT_DT_SEP_DASH 0x200
#define FMT_DT_SEP_DOT 0x400
#define FMT_DT_SEP_BLANK 0x800
#define FMT_DT_MONTH_NAME 0x1000
#define FMT_DT_MONTH_NAME2 0x2000
#define FMT_DT_MONTH_NUMBER 0x4000 /* numeric month; separator and order from the settings */
#define FMT_DT_YEAR_4 0x8000
#define FMT_DT_YEAR_2_IN_1900S 0x10000
#define FMT_DT_TIME_MASK 0x1E0000
#define FMT_DT_TIME_12_HOUR 0x80000
#define FMT_DT_TIME_HM 0x20000
#define FMT_DT_TIME_HMS 0x40000
#define FMT_DT_TIME_HM_12 0xA0000
#define FMT_DT_TIME_HMS_12 0xC0000
#define FMT_DT_TIME_HM_LETTERS 0x120000
#define FMT_DT_TIME_HMS_LETTERS 0x140000
#define FMT_DT_DAY 0x200000
#define FMT_DT_WEEKDAY_NAME 0x400000
#define FMT_DT_WEEKDAY_NAME2 0x800000

/* fieldOrder: five 3-bit positions (1 to 5; 0 hides the field) */
#define FMT_ORDER_WEEKDAY_SHIFT 0
#define FMT_ORDER_MONTH_SHIFT 3
#define FMT_ORDER_DAY_SHIFT 6
#define FMT_ORDER_YEAR_SHIFT 9
#define FMT_ORDER_TIME_SHIFT 12

/* Units FMTFormatDateTime may write, terminator included. */
#define FMT_DATETIME_OUTPUT_UNITS 105

/* ---------------------------------------------------------------------------------------------
 * Counter labels
 * ------------------------------------------------------------------------------------------- */

typedef struct FMTCounterFormat {
    uint8_t host0[4];    /* bytes 0-3: the host's */
    uint16_t bulletChar; /* byte 4: the unit written for style 8 */
    uint8_t host6[26];   /* bytes 6-31: the host's */
    uint32_t styleFlags; /* byte 32: style in bits 0-15, and the flags below */
} FMTCounterFormat;

#define FMT_COUNTER_STYLE_MASK 0xFFFF
#define FMT_COUNTER_LOWER_CASE 0x20000
#define FMT_COUNTER_LEADING_ZERO 0x100000
#define FMT_COUNTER_NONE 0
#define FMT_COUNTER_DECIMAL 1
#define FMT_COUNTER_LETTERS 2
#define FMT_COUNTER_ROMAN 3
#define FMT_COUNTER_BULLET 8
#define FMT_COUNTER_LAST_DECIMAL 18
#define FMT_COUNTER_DEFAULT_BULLET 149
/* Units a counter label may take. */
#define FMT_COUNTER_OUTPUT_UNITS 12

/* FMTFormatText flags: bit 1 applies the text format */
#define FMT_TEXT_APPLY_FORMAT 0x2

/* ---------------------------------------------------------------------------------------------
 * Number format engine
 * ------------------------------------------------------------------------------------------- */

/* Formats `value` by the stored format whose first item (class 0) is `formatId` (-1: General)
 * into `output` (at least 256 units plus 30 for the longest token; up to max(capacity, 256) + 31
 * units may be written).  With a context, its chunk handle and scratch area replace
 * `chunkHandle` and `digitBuffer` (which otherwise needs 263 units).  `attribute` must point to a
 * readable word; the format's attribute and colour items are stored through `attribute` and
 * `colorOut`.  A nonzero `cacheKey` keeps compiled formats in the utility library's cache.
 * Returns the number of units written before the terminating 0 unit. */
FMT_API int32_t FMTFormatNumber(FMTContext *context, FMTHandle chunkHandle, uint16_t *output,
                                uint32_t capacity, int32_t formatId, double value,
                                uint32_t dayOffset, int32_t dateOptions, int32_t numberOptions,
                                int32_t *attribute, int32_t *colorOut, FMTHandle cacheKey,
                                uint16_t *digitBuffer, int32_t reserved, FMTHandle optionHandle);

/* Returns word 0 of the first tag record (class 16) whose key and tag match, or -1. */
FMT_API int32_t FindTagChangeId(FMTContext *context, FMTHandle chunkHandle, int32_t key,
                                uint32_t tag);

/* ---------------------------------------------------------------------------------------------
 * Fixed-type formatters
 * ------------------------------------------------------------------------------------------- */

/* Formats a value by the display item `displayItemId`.  With a context the value comes from the
 * value item `valueItemId` and the work areas from the scratch area; otherwise `scratch` needs
 * 512 bytes.  `output` needs 256 units.  Returns the units written before the terminator. */
FMT_API int32_t FMTFormatNumber35(FMTContext *context, FMTHandle chunkHandle, uint16_t *output,
                                  int32_t unused4, int32_t displayItemId, double value,
                                  int32_t valueItemId, uint32_t dayOffset, int32_t dateOptions,
                                  int32_t unused10, int32_t *colorOut, uint8_t *scratch,
                                  FMTHandle optionHandle);

/* Formats a date and/or time by display type and flags into `output`, which needs
 * FMT_DATETIME_OUTPUT_UNITS units. */
FMT_API void FMTFormatDateTime(FMTContext *context, uint16_t *output, double value,
                               uint32_t displayType, uint32_t flags, int32_t fieldOrder,
                               uint32_t dayOffset, int32_t dateOptions, double scale,
                               FMTHandle optionHandle);

/* Last decimal position and sign of a number laid out by FMTFormatNumber35. */
FMT_API extern int32_t locDecimal;
FMT_API extern int32_t locSign;

/* ---------------------------------------------------------------------------------------------
 * Calendar and time arithmetic
 * ------------------------------------------------------------------------------------------- */

/* Gregorian (j2g) and Julian-calendar (j2j) date of a Julian day number; zeros for 0. */
FMT_API void FMTj2g(int32_t jdn, int32_t *day, int32_t *month, int32_t *year);
FMT_API void FMTj2j(int32_t jdn, int32_t *day, int32_t *month, int32_t *year);
/* 0 Monday .. 6 Sunday */
FMT_API int32_t FMTweekday(int32_t jdn);
/* Gregorian date and weekday; options bit 0 applies the 1900 leap-day compensation. */
FMT_API void FMTConvertJulianToDate(uint32_t jdn, int32_t *day, int32_t *month, int32_t *year,
                                    int32_t *weekday, int32_t options);
/* Replaces a packed DOS date and time by a day number (1 January 1980 is day 1). */
FMT_API void FMTConvertDosDateToSODate(double *value);
/* Seconds from 0:00 of 31 December 1899 to the given day (wraps modulo 2^32). */
FMT_API int32_t FMTConvertDaysToSeconds(int32_t day, int32_t month, int32_t year);
/* Seconds since midnight of a day number's fraction, rounded; truncated hundredths. */
FMT_API int32_t FMTConvertJulianToSeconds(double dayNumber, int32_t *hundredths);
FMT_API void FMTConvertSecondsToTime(uint32_t seconds, int32_t *hours, int32_t *minutes,
                                     int32_t *secondsOut);
FMT_API void FMTConvertSecondsToTotalTime(uint32_t seconds, int32_t *hours, int32_t *minutes,
                                          int32_t *secondsOut);

/* ---------------------------------------------------------------------------------------------
 * Value decoding
 * ------------------------------------------------------------------------------------------- */

/* Decodes the value item `itemId`; 1 when a value was decoded, else 0 with *value 0.0. */
FMT_API int FMTDataVal(FMTHandle chunkHandle, int32_t itemId, double *value);
FMT_API int FMTDataValFromUnion(const uint8_t *bytes, uint32_t scaleCode, uint32_t kind,
                                double *value);
FMT_API double FMTConvertBCDToDouble(const uint8_t *bytes);
FMT_API double FMTSFloat10to8(const uint8_t *bytes);
FMT_API double FMTConvertCompactToDouble(uint32_t word);

/* ---------------------------------------------------------------------------------------------
 * Strings, digit strings, numerals and text
 * ------------------------------------------------------------------------------------------- */

/* Copies string resource `id` as UTF-16, cut to `limit` units; `destination` needs limit + 1
 * units.  Returns the units copied before the terminator. */
FMT_API int FMTGetLOString(int32_t id, uint16_t *destination, uint32_t limit);

/* Copy the first n digits rounded half up at position n; 1 when the rounding carried out of the
 * first digit.  The destination needs n + 1 characters. */
FMT_API int32_t FMTRoundCopy(char *destination, const char *source, int32_t n);
FMT_API int32_t FMTRoundCopyW(uint16_t *destination, const uint16_t *source, int32_t n);
/* Insert one character at `position`, moving the rest (terminator included) one place right. */
FMT_API void FMTInsertCh(char *text, char ch, uint16_t position);
FMT_API void FMTInsertChW(uint16_t *text, uint16_t unit, uint16_t position, uint16_t length);
/* Appends a byte string to a UTF-16 string; returns the bytes appended. */
FMT_API int32_t FMTstrcatBtoW(uint16_t *destination, const char *source);

/* Counter labels: write at most FMT_COUNTER_OUTPUT_UNITS units, no terminator; return the count. */
FMT_API int FMTGenerateCounterNumber(const FMTCounterFormat *format, uint16_t *output,
                                     int32_t number);
FMT_API int FMTGenerateDecimalNumeral(uint16_t *output, int32_t number);
FMT_API int FMTGenerateLetterNumeral(uint16_t *output, int32_t number);
FMT_API int FMTGenerateRomanNumeral(uint16_t *output, int32_t number);
/* Writes the Roman pattern of one digit with the given letters; returns the position after it. */
FMT_API uint16_t *FMTGetRoman1To9(uint16_t *output, int32_t digit, int32_t one, int32_t five,
                                  int32_t ten);

/* The display text of a text cell, through the text format when flags has bit 0x2: `formatId`
 * is the key of the format's tag record (tag FMT_TAG_NUMBER_FORMAT), not the id of an item.
 * No terminator is written and the output is not bounded: the caller gives room for the format's
 * runs and the cell's text once per placeholder.  Returns the units written, 0 on failure. */
FMT_API int FMTFormatText(FMTContext *context, FMTHandle chunkHandle, uint16_t *output,
                          int32_t reserved, int32_t formatId, int32_t itemId, uint32_t flags);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ---------------------------------------------------------------------------------------------
 * Layout checks: an independent host relies on these sizes and offsets.
 * ------------------------------------------------------------------------------------------- */

#ifdef __cplusplus
#define QV_FMT_STATIC_ASSERT static_assert
#else
#define QV_FMT_STATIC_ASSERT _Static_assert
#endif

QV_FMT_STATIC_ASSERT(sizeof(FMTIntlSettings) == 40, "FMTIntlSettings is 40 bytes");
QV_FMT_STATIC_ASSERT(offsetof(FMTIntlSettings, currency) == 4, "currency at byte 4");
QV_FMT_STATIC_ASSERT(offsetof(FMTIntlSettings, amText) == 12, "amText at byte 12");
QV_FMT_STATIC_ASSERT(offsetof(FMTIntlSettings, pmText) == 20, "pmText at byte 20");
QV_FMT_STATIC_ASSERT(offsetof(FMTIntlSettings, amLength) == 28, "amLength at byte 28");
QV_FMT_STATIC_ASSERT(offsetof(FMTIntlSettings, pmLength) == 32, "pmLength at byte 32");
QV_FMT_STATIC_ASSERT(offsetof(FMTIntlSettings, currencyPlacement) == 36, "placement at 36");
QV_FMT_STATIC_ASSERT(offsetof(FMTIntlSettings, dateOrder) == 38, "dateOrder at byte 38");
QV_FMT_STATIC_ASSERT(offsetof(FMTCounterFormat, bulletChar) == 4, "bulletChar at byte 4");
QV_FMT_STATIC_ASSERT(offsetof(FMTCounterFormat, styleFlags) == 32, "styleFlags at byte 32");
QV_FMT_STATIC_ASSERT(offsetof(FMTContext, words) == 0, "context words start the record");
QV_FMT_STATIC_ASSERT(sizeof(FMTHandle) == sizeof(void *), "handles are pointer-sized");
#if UINTPTR_MAX == 0xFFFFFFFFu
QV_FMT_STATIC_ASSERT(sizeof(FMTCompiledFormat) == 266 * 4, "266 words on i386");
QV_FMT_STATIC_ASSERT(offsetof(FMTCompiledFormat, tokens) == 10 * 4, "tokens at word 10");
#else
QV_FMT_STATIC_ASSERT(offsetof(FMTCompiledFormat, tokens) == 8 + 9 * 4, "tokens after 9 words");
#endif

#endif /* QV_FMT_H */
