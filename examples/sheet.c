/* A workbook's first sheet as displayed, through libqv_sheet.  Usage: sheet BOOK.xlsx */
#include <stdio.h>

#include "qv_sheet.h"

/* Indexed directly by a cell's kind code, so the order must match those codes, 0 to 5. */
static const char *const kinds[] = {"empty", "number", "date", "text", "boolean", "error"};

static int32_t show(void *user, const QVSheetRows *rows) { /* a batch of whole rows */
    (void)user;
    /* cell is not reset between rows because rowCellEnds holds running ends: with ends 2, 2, 5 the
       first row prints cells 0 and 1, the second none, the third 2 to 4. */
    for (size_t r = 0, cell = 0; r < rows->rowCount; ++r)
        for (; cell < rows->rowCellEnds[r]; ++cell)
            printf("row %u column %u %s: %s\n", (unsigned)rows->rowNumbers[r],
                   (unsigned)rows->columns[cell], kinds[rows->kinds[cell]],
                   rows->texts + rows->textOffsets[cell]);
    return 0; /* go on */
}

int main(int argc, char **argv) {
    QVSheetError error;
    QVSheetBook *book = argc == 2 ? QVSheetOpen(argv[1], 0, &error) : NULL;
    /* With a wrong argument count nothing has filled error, so argc is tested again before its
       message is read. */
    if (!book) return fprintf(stderr, "%s\n", argc == 2 ? error.message : "usage: sheet BOOK"), 2;
    printf("%s, %zu sheet(s), dates from %d\n", QVSheetName(book, 0), QVSheetCount(book),
           (int)QVSheetDateSystem(book));
    int32_t status = QVSheetRead(book, 0, NULL, show, NULL, &error); /* NULL: the defaults */
    if (status < 0)
        fprintf(stderr, "%s (part %s, line %llu, cell %s)\n", error.message, error.part,
                (unsigned long long)error.line, error.cell);
    QVSheetClose(book);
    return status < 0 ? 2 : 0;
}
