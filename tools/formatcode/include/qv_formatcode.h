/*
 * qv_formatcode.h - compiles spreadsheet-style format codes ("#,##0.00;[Red](#,##0.00)",
 * "yyyy-mm-dd hh:mm", "# ?/?") into the chunk-store items that FMTFormatNumber and FMTFormatText
 * read, and writes them into a chunk store.
 *
 * The compiled items do not depend on any store: a text run names its units by an offset into
 * the program's own unit array, and a condition's bound is held as a double.  QVFCWrite turns them
 * into real items of a store.  Codes that the engine cannot render faithfully are refused with a
 * message that names the construct and its 1-based column (in characters, not bytes).
 */
#ifndef QV_FORMATCODE_H
#define QV_FORMATCODE_H

#include <stddef.h>
#include <stdint.h>

#include "fmt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One compiled item: the four words of a class-0 item, with two store-independent exceptions:
 * a text run (FMT_ITEM_TEXT_RUN) has in words[0] the offset of its first unit in the program's
 * unit array (words[1] is its unit count), and a value item (FMT_ITEM_VALUE) holds its bound in
 * `bound` (words are 0 until written). */
typedef struct QVFCItem {
    int32_t type;     /* FMT_ITEM_* */
    int32_t words[3]; /* words 1 to 3 of the stored item */
    double bound;     /* FMT_ITEM_VALUE: the condition's bound */
    int32_t column;   /* 1-based column of the construct it came from; 0 for layout items */
    int32_t section;  /* 0-based section of the code it belongs to; -1 for layout items */
} QVFCItem;

#define QVFC_MESSAGE_SIZE 200

typedef struct QVFCError {
    int32_t column; /* 1-based column of the refused construct; 0 when it has none */
    char message[QVFC_MESSAGE_SIZE];
} QVFCError;

typedef struct QVFormatCode QVFormatCode;

/* Compiles `length` bytes of UTF-8 at `code`.  Returns NULL with *error filled (when error is
 * not NULL) for a code that is refused or when memory runs out. */
QVFormatCode *QVFCCompile(const char *code, size_t length, QVFCError *error);

/* The same, for a caller that lays the text out in columns of its own: a fill "*x", which
 * QVFCCompile leaves out (text has no column width), becomes the literal unit `marker` followed
 * by x (one or two units).  The caller finds the marker in the formatted text, takes the fill
 * character after it, and replaces both by as many copies of it as its width leaves room for.
 * Choose a marker that neither the code nor a text value holds (a noncharacter such as 0xFFFF);
 * 0 compiles as QVFCCompile. */
QVFormatCode *QVFCCompileMarkingFills(const char *code, size_t length, uint16_t marker,
                                      QVFCError *error);
void QVFCFree(QVFormatCode *program);

/* The compiled items in store order, and the UTF-16 units their text runs point into. */
size_t QVFCItemCount(const QVFormatCode *program);
const QVFCItem *QVFCItems(const QVFormatCode *program);
const uint16_t *QVFCUnits(const QVFormatCode *program, size_t *count);

/* Index of the first item of the text section (for FMTFormatText), or -1 when the code has none.
 * Text that meets a format without a text section is shown as it is. */
int32_t QVFCTextSectionItem(const QVFormatCode *program);
/* The colour of the text section ([Red]@, [Color12]"Note: "@): its palette index, 1 to 56, or 0
 * when it names none (and when the code has no text section).  FMTFormatText passes over the
 * colour item and returns no colour, so a host that shows text cells in their colour asks here
 * once per format. */
int32_t QVFCTextSectionColor(const QVFormatCode *program);
/* Units FMTFormatText writes for a text of `textUnits` units through the text section: the
 * section's literal units and the text once per "@" (the text alone when the section has
 * neither).  Exact, so that a buffer of this size plus one unit is all a caller needs. */
size_t QVFCTextOutputUnits(const QVFormatCode *program, size_t textUnits);

/* Trailing-comma scaling.  Each "," after the last digit placeholder of a number section
 * ("#,##0," shows thousands, "0.0,,\"M\"" millions) divides the value that section shows by
 * 1000.  The engine has no token for it: the compiled items show the value they are given, so
 * the host divides before the call.  The section is chosen by the unscaled value (a scaled one
 * could meet another section's condition), and then the chosen section is formatted on its own.
 *
 * QVFCSectionScale: the divisor of section `section` (0-based, as QVFCItem.section): 1000 for
 * each trailing comma (1000, 1e6, ...), 1 for a section without one, for the text section and
 * for any index that is not a number section. */
double QVFCSectionScale(const QVFormatCode *program, int32_t section);

/* What to pass to FMTFormatNumber for a value, with the scale applied. */
typedef struct QVFCScaledValue {
    int32_t section;   /* the number section that shows the value, or -1 when General does */
    int32_t firstItem; /* index into QVFCItems of the item to start the format at */
    double value;      /* the value to pass */
} QVFCScaledValue;

/* Chooses the section for `value` as the engine does (the signed value against each condition
 * in turn), and fills *out.  When that section's scale is 1 (and for a value that is not
 * finite) nothing changes: firstItem is 0 and value is `value`.  Otherwise firstItem is where
 * the section's own items start (they end at an end item, so they are a format by themselves)
 * and value is what the engine would hand that section (the absolute value for the default
 * negative section, the signed value otherwise) divided by the scale.
 *
 * A host applies it so:
 *     QVFCScaledValue s;
 *     QVFCScaleValue(program, value, &s);
 *     FMTFormatNumber(..., placement.formatId + s.firstItem, s.value, ...);
 * QVFCWrite gives the items consecutive ids, so item k of the program has the id
 * placement.formatId + k.  The compiled-format cache keys on the item id, so one cache key
 * serves all sections.  Returns 0, or -1 (and *out untouched) when program or out is NULL. */
int32_t QVFCScaleValue(const QVFormatCode *program, double value, QVFCScaledValue *out);

/* The same for a call with these FMTFormatNumber numberOptions: with
 * FMT_NUMBER_SPREADSHEET_DISPLAY a section chosen by a "<" or "<=" condition receives the
 * absolute value, as the engine hands it on under that rule set.  QVFCScaleValue is this with
 * numberOptions 0. */
int32_t QVFCScaleValueFor(const QVFormatCode *program, double value, int32_t numberOptions,
                          QVFCScaledValue *out);

/* A readable listing of the items (one line each, with the token names and the columns they
 * came from) of the program compiled from `code`, written into buffer (at most size bytes, 0-
 * terminated when size is not 0).  Returns the listing's full length, as snprintf does. */
size_t QVFCExplain(const QVFormatCode *program, const char *code, size_t length, char *buffer,
                   size_t size);

/* Where QVFCWrite put a program: the id of its first item (the formatId of FMTFormatNumber), and
 * the key of its text section's tag record (the formatId that FMTFormatText takes: the textKey
 * given to QVFCWrite), or -1 when the code has no text section. */
typedef struct QVFCPlacement {
    int32_t formatId;
    int32_t textKey;
} QVFCPlacement;

/* Appends the items to class 0 of `store` (text units to class 2, bounds to class 17) with
 * consecutive ids (item k at placement->formatId + k), and tag records (tag
 * FMT_TAG_NUMBER_FORMAT) so that `key` finds the format and, when the code has a text section,
 * `textKey` finds it (the formatId that FMTFormatText takes, given back as placement->textKey).
 * Returns 0, or -1 when the store refused an item or did not number the items consecutively. */
int32_t QVFCWrite(const QVFormatCode *program, FMTHandle store, int32_t key, int32_t textKey,
                  QVFCPlacement *placement);

/* Formatting many values at once: what QVFCFormatMany formats with.  The program must have
 * been written into `store` by QVFCWrite (formatId is the placement's).  `context` may be NULL
 * (the call has a digit buffer of its own).  `cacheKey` is FMTFormatNumber's: 0 compiles the
 * format on each call; the store's handle keeps it in the cache for as long as the store lives;
 * a key of the caller's own may be shared by stores that hold the same items at the same ids. */
typedef struct QVFCBatchTarget {
    FMTContext *context;
    FMTHandle store;
    int32_t formatId;
    FMTHandle options;     /* the option handle with the international settings */
    FMTHandle cacheKey;
    uint32_t dayOffset;    /* as FMTFormatNumber takes them */
    int32_t dateOptions;
    int32_t numberOptions; /* FMT_NUMBER_* bits */
} QVFCBatchTarget;

/* The most bytes one value's text takes in QVFCFormatMany's buffer, its terminating 0 included:
 * a buffer of count * QVFC_MAX_NUMBER_BYTES bytes always holds `count` values. */
#define QVFC_MAX_NUMBER_BYTES 1281

/* Formats values[0], values[1], ... through the program, as FMTFormatNumber with the
 * trailing-comma scale applied (see QVFCScaleValue), into `text`: each value's UTF-8 followed by
 * a 0 byte, end to end.  offsets[i] is where the text of value i starts and offsets[k] where the
 * k texts written end (k + 1 offsets; offsets[0] is 0).  `colours`, when not NULL, receives the
 * colour each value's section chose (-1 for none, as colorOut).  A -0 is shown as 0.
 *
 * Returns k, the count of values formatted: all `count`, or fewer when the next value's text
 * would not fit in the `capacity` bytes left (call again from values + k) or when values[k] is
 * not finite (NaN and infinities are no numbers to show; the call stops before it).  Formats one
 * value at a time in the caller's thread; nothing is allocated. */
size_t QVFCFormatMany(const QVFormatCode *program, const QVFCBatchTarget *target,
                      const double *values, size_t count, char *text, size_t capacity,
                      size_t *offsets, int32_t *colours);

#ifdef __cplusplus
}
#endif

#endif
