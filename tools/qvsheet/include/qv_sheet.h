/*
 * qv_sheet.h - reads a workbook's sheets as they are displayed: every cell's text through its
 * cell's number format (compiled once per workbook by the format-code compiler, formatted by
 * libqv_fmt), its row, column and kind.  The reader and formatter of the qvsheet command.
 *
 * A sheet is read as it inflates, in batches of whole rows in sheet order; a large sheet is
 * parsed and formatted on several threads, and the batches still come in order, one at a time
 * (with several threads, not necessarily on the calling thread).  A workbook handle is used by
 * one thread at a time; handles of their own may read in parallel.  The utility library's
 * language (the names of months and days) is the process's: reads in different locales must
 * not overlap.  Nothing is printed; every failure is returned.
 */
#ifndef QV_SHEET_H
#define QV_SHEET_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QVSheetBook QVSheetBook;

/* What a failure names: the part of the file (an archive path such as
 * "xl/worksheets/sheet1.xml", empty when it concerns the file as a whole), the line in it (0
 * when none), the cell ("B7", empty when none), and the whole message. */
#define QVSHEET_PART_SIZE 256
#define QVSHEET_CELL_SIZE 16
#define QVSHEET_MESSAGE_SIZE 1024
typedef struct QVSheetError {
    char part[QVSHEET_PART_SIZE];
    uint64_t line;
    char cell[QVSHEET_CELL_SIZE];
    char message[QVSHEET_MESSAGE_SIZE];
} QVSheetError;

/* The rule set cells are shown with (numberOptions of FMTFormatNumber). */
#define QVSHEET_RULES_SPREADSHEET 0 /* as the spreadsheet displays them (the default) */
#define QVSHEET_RULES_ENGINE 1      /* the engine's own rules */

typedef struct QVSheetOptions {
    const char *locale;     /* "en-US" (NULL) or "de-DE" */
    int32_t raw;            /* nonzero: the stored values instead of the displayed texts */
    int32_t rules;          /* QVSHEET_RULES_* */
    /* A block of cells by 1-based row and column numbers, both ends included; all 0: the whole
     * sheet.  A last row or column of 0 has no bound. */
    uint32_t firstRow, firstColumn, lastRow, lastColumn;
    uint32_t threads;       /* parsing and formatting threads each; 0 picks by the machine */
    uint32_t runBytes;      /* a sheet is read in runs of rows of about this many bytes; 0
                               for the default (256 KiB) */
} QVSheetOptions;

/* The defaults: en-US, displayed texts, the spreadsheet's rules, the whole sheet, threads by
 * the machine. */
void QVSheetDefaultOptions(QVSheetOptions *options);

/* Parses a block of cells as qvsheet's --range takes it ("B7", "A1:F100") into the options'
 * range.  Returns 0, or -1 for a malformed block or one outside
 * A1:XFD1048576. */
int32_t QVSheetParseRange(const char *text, QVSheetOptions *options);

/* Opens a workbook from a file, or from `size` bytes in memory that must outlive the handle;
 * no part may inflate to more than `maxPartBytes` (0 for 1 GiB: the bound of zip bombs).  The
 * kind of file is found from its content.  NULL with *error filled (when error is not NULL)
 * when it cannot be read. */
QVSheetBook *QVSheetOpen(const char *path, uint64_t maxPartBytes, QVSheetError *error);
QVSheetBook *QVSheetOpenMemory(const void *data, size_t size, uint64_t maxPartBytes,
                               QVSheetError *error);
void QVSheetClose(QVSheetBook *book);

/* The sheets in workbook order, their names as UTF-8 (valid while the handle is). */
size_t QVSheetCount(const QVSheetBook *book);
const char *QVSheetName(const QVSheetBook *book, size_t sheet);
/* 1900 or 1904: the day the workbook's dates count from. */
int32_t QVSheetDateSystem(const QVSheetBook *book);
/* The index of the sheet named `name`, else of the sheet numbered so (1-based, "2"), else -1. */
int64_t QVSheetFind(const QVSheetBook *book, const char *name);

/* What a cell shows. */
#define QVSHEET_EMPTY 0   /* no cell in the file (never handed over; for callers' own grids) */
#define QVSHEET_NUMBER 1  /* a number through a format without date or time fields */
#define QVSHEET_DATE 2    /* a number through a format with date or time fields */
#define QVSHEET_TEXT 3    /* a shared or inline string, or a formula's text */
#define QVSHEET_BOOLEAN 4
#define QVSHEET_ERROR 5   /* "#N/A", "#DIV/0!", ... */

/* A batch of whole rows, in sheet order, as arrays.  Row r (0 <= r < rowCount) is numbered
 * rowNumbers[r] (1-based) and holds the cells rowCellEnds[r - 1] (0 for the first row) to
 * rowCellEnds[r] - 1.  Cell c is in column columns[c] (1-based), of kind kinds[c], and shows
 * the UTF-8 text texts + textOffsets[c], textOffsets[c + 1] - textOffsets[c] - 1 bytes long and
 * followed by a 0 byte.  A row the sheet lists without cells (or with none in the range) comes
 * with no cells; rows the sheet does not list do not come at all.  Everything is valid during
 * the callback only. */
typedef struct QVSheetRows {
    size_t rowCount;
    const uint32_t *rowNumbers;
    const uint32_t *rowCellEnds;
    size_t cellCount;
    const uint32_t *columns;
    const uint8_t *kinds;
    const char *texts;
    const uint32_t *textOffsets; /* cellCount + 1 offsets */
    uint32_t firstColumn;        /* the range's first column, or 1 */
} QVSheetRows;

/* Receives the batches; returns 0 to go on, anything else to stop the read. */
typedef int32_t (*QVSheetRowsCallback)(void *user, const QVSheetRows *rows);

/* Reads sheet `sheet` (0-based) with `options` (NULL: the defaults) and hands its cells to
 * `callback`.  Returns 0 when the whole sheet was read, 1 when the callback stopped it, -1 with
 * *error filled for a sheet that cannot be read (a damaged part, a malformed cell: the part,
 * line and cell are named) or wrong arguments. */
int32_t QVSheetRead(QVSheetBook *book, size_t sheet, const QVSheetOptions *options,
                    QVSheetRowsCallback callback, void *user, QVSheetError *error);

/* Formats whose codes the compiler refused show their cells in General.  After reads, the
 * count of such formats; for each (index < count) its code, why it was refused, and the cells
 * shown in General so far by this handle's reads. */
size_t QVSheetRefusedCount(const QVSheetBook *book);
const char *QVSheetRefusedCode(const QVSheetBook *book, size_t index);
const char *QVSheetRefusedReason(const QVSheetBook *book, size_t index);
uint64_t QVSheetRefusedCells(const QVSheetBook *book, size_t index);

#ifdef __cplusplus
}
#endif

#endif
