// The format-code compiler over any text, and what it compiles through the engine.
//
// Checked: a refused code names a column within the code (or none) and a terminated message; a
// compiled program's text runs point into its own units; once written into a store, the format
// renders any value (scaled as its section asks) inside max(capacity, 256) + 31 output units
// with every lock released, and its text section writes no more than the room the compiler
// says it needs.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "qv_formatcode.h"

namespace {

constexpr uint16_t kFill = 0xF00D;
constexpr uint16_t kCanary = 0xCA5E;
constexpr uint32_t kOutputUnits = 256 + 31;
constexpr int32_t kKey = 1;
constexpr int32_t kTextKey = 2;

void checkProgram(const QVFormatCode *program) {
    size_t unitCount = 0;
    QVFCUnits(program, &unitCount);
    const QVFCItem *items = QVFCItems(program);
    for (size_t i = 0; i < QVFCItemCount(program); ++i) {
        if (items[i].type != FMT_ITEM_TEXT_RUN) continue;
        int64_t first = items[i].words[0], count = items[i].words[1];
        if (first < 0 || count < 0 || first + count > int64_t(unitCount))
            qvfuzz::fail("text run outside the program's units", long(i));
    }
    int32_t text = QVFCTextSectionItem(program);
    if (text < -1 || text >= int32_t(QVFCItemCount(program))) qvfuzz::fail("text section", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The first bytes choose the values; the rest is the code.
    qvfuzz::Input in(data, size < 10 ? size : 10);
    double value = in.value();
    bool withCache = in.flag();
    // Either rule set: the spreadsheet's display reads the tokens around a fraction as well.
    const int32_t numberOptions = in.flag() ? FMT_NUMBER_SPREADSHEET_DISPLAY : 0;
    const char *code = reinterpret_cast<const char *>(data) + (size < 10 ? size : 10);
    size_t length = size < 10 ? 0 : size - 10;

    QVFCError error;
    std::memset(&error, 0x7F, sizeof error);
    QVFormatCode *program = QVFCCompile(code, length, &error);
    if (!program) {
        if (std::memchr(error.message, 0, sizeof error.message) == nullptr)
            qvfuzz::fail("error message not terminated");
        if (error.column < 0 || size_t(error.column) > length + 1)
            qvfuzz::fail("error column outside the code", error.column);
        return 0;
    }
    checkProgram(program);

    qvfuzz::StoreBuilder store;
    QVFCPlacement placement{-1, -1};
    if (QVFCWrite(program, store.handle(), kKey, kTextKey, &placement) == 0) {
        qvfuzz::Options options;
        std::memset(&options, 0, sizeof options);
        QVDALocaleSettings("en-US", &options.settings);
        options.settingsAvailable = true;
        qvfuzz::Context context(store.handle(), &options, qvfuzz::kDigitTextWindow);
        for (double v : {value, -value, 0.0}) {
            // As hosts call it: with the chosen section's trailing-comma scale applied.
            QVFCScaledValue scaled;
            if (QVFCScaleValue(program, v, &scaled) != 0 || scaled.firstItem < 0 ||
                size_t(scaled.firstItem) >= QVFCItemCount(program))
                qvfuzz::fail("scaled value's first item", scaled.firstItem);
            qvfuzz::Fenced<uint16_t> output(kOutputUnits, kFill, kCanary);
            int32_t attribute = 0, color = 0;
            int32_t n = FMTFormatNumber(context.get(), 0, output.data(), 256,
                                        placement.formatId + scaled.firstItem, scaled.value,
                                        2415020, 1, numberOptions, &attribute, &color,
                                        withCache ? 0xC0DE : 0, nullptr, 0, 0);
            output.check("output fence");
            context.check("scratch fence");
            if (n < 0 || uint32_t(n) >= kOutputUnits) qvfuzz::fail("count out of range", n);
            if (output[size_t(n)] != 0) qvfuzz::fail("not terminated at the count", n);
        }
        if (QVCHOpenLocks(store.handle()) != 0) qvfuzz::fail("locks left open");

        static const uint16_t kCell[] = {'c', 'e', 'l', 'l'};
        int32_t cell = QVCHAppendTextRun(store.handle(), kCell, 4);
        size_t room = QVFCTextOutputUnits(program, 4);
        qvfuzz::Fenced<uint16_t> text(room, kFill, kCanary);
        int n = FMTFormatText(context.get(), 0, text.data(), 0, kTextKey, cell,
                              FMT_TEXT_APPLY_FORMAT);
        text.check("text section beyond the room the compiler names");
        if (n < 0 || size_t(n) > room) qvfuzz::fail("text count", n);
        if (QVCHOpenLocks(store.handle()) != 0) qvfuzz::fail("text left locks open");
        QVUTCacheClear();
    }
    QVFCFree(program);
    return 0;
}
