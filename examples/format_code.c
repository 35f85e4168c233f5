/*
 * A host that starts from format codes: compiles "#,##0.00;[Red](#,##0.00)" with the format-code
 * compiler, writes it into a chunk store and formats a few values through it.
 */
#include <stdio.h>
#include <string.h>

#include "fmt.h"
#include "qv_ch.h"
#include "qv_da.h"
#include "qv_formatcode.h"

int main(void) {
    const char *code = "#,##0.00;[Red](#,##0.00)";
    QVFCError error;
    QVFormatCode *program = QVFCCompile(code, strlen(code), &error);
    if (!program) {
        fprintf(stderr, "column %d: %s\n", (int)error.column, error.message);
        return 1;
    }
    FMTHandle store = QVCHCreate();
    FMTHandle options = QVDACreate(); /* en-US settings */
    QVFCPlacement placement;
    if (!store || !options || QVFCWrite(program, store, 1, 2, &placement) != 0) return 1;

    const double values[] = {1234567.891, -42.5};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) {
        uint16_t out[300];   /* 256 units and the longest token */
        uint16_t digits[FMT_DIGIT_TEXT_UNITS];
        int32_t attribute = 0, color = -1;
        int n = FMTFormatNumber(NULL, store, out, 256, placement.formatId, values[i], 0, 0, 0,
                                &attribute, &color, 0, digits, 0, options);
        printf("%d ", (int)color);
        for (int k = 0; k < n; ++k) putchar(out[k] < 0x80 ? (int)out[k] : '?');
        printf("\n");
    }
    QVDADestroy(options);
    QVCHDestroy(store);
    QVFCFree(program);
    return 0;
}
