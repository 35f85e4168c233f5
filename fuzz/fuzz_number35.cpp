// FMTFormatNumber35 over display items of any type, decimals and flags, with values from the
// argument or from value items of any kind and scale, and any settings.
//
// Checked: the output is written within its 256 units, and within 105 units for the date and
// time types and 81 (80 and the terminator) for the boolean type; the work areas stay inside the
// 512-byte scratch buffer or the scratch area's windows; the result is terminated where its count
// says; no lock is left open.
#include <cstdint>

#include "fuzz_support.h"

namespace {

constexpr size_t kOutputUnits = 256;
constexpr size_t kScratchBytes = 512;
constexpr size_t kBooleanUnits = 80 + 1;
constexpr uint16_t kFill = 0xF00D;
constexpr uint16_t kCanary = 0xCA5E;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qvfuzz::Input in(data, size);
    qvfuzz::StoreBuilder store;

    // The display item: type in the high half of word 1 (mostly 0 to 10), decimals or field
    // order in the low half, flags in word 2.
    uint8_t how = in.u8();
    uint32_t type = (how & 0x80) ? in.u16() : in.u8() % 11;
    uint32_t low = (how & 0x40) ? in.u16() : in.u8() % 24;
    int32_t flags = in.i32();
    int32_t displayId = store.item(in.i32(), int32_t(type << 16 | low), flags, in.i32());
    if (how & 0x20) displayId = in.i32();  // a display item that cannot be read
    store.value(in);
    int32_t valueId = store.items().back();
    if (how & 0x10) valueId = store.reference(in);

    double value = in.value();
    uint8_t offsets = in.u8();
    uint32_t dayOffset = offsets < 0x80 ? 2415020u : offsets < 0xC0 ? 0u : in.u32();
    int32_t dateOptions = in.i32();
    uint8_t modes = in.u8();
    bool withContext = modes & 1;
    bool viaHandle = modes & 2;
    bool withColor = modes & 4;
    qvfuzz::Options options;
    qvfuzz::readOptions(in, options);
    qvfuzz::Strings strings(in);
    store.build(in, 8);  // more items, for references that land elsewhere

    qvfuzz::Fenced<uint16_t> output(kOutputUnits, kFill, kCanary);
    qvfuzz::Fenced<uint8_t> scratch(kScratchBytes, 0x5A, 0xC5);
    qvfuzz::Context context(store.handle(), &options, qvfuzz::kFixedWindow);
    qvfuzz::OptionHandle handle(options);
    int32_t color = -7;
    int32_t n = FMTFormatNumber35(withContext ? context.get() : nullptr, store.handle(),
                                  output.data(), 0, displayId, value, valueId, dayOffset,
                                  dateOptions, 0, withColor ? &color : nullptr, scratch.data(),
                                  viaHandle ? handle.get() : 0);
    output.check("output fence");
    scratch.check("scratch buffer fence");
    context.check("scratch area fence");
    if (QVCHOpenLocks(store.handle()) != 0) qvfuzz::fail("locks left open");
    if (n < 0 || size_t(n) >= kOutputUnits) qvfuzz::fail("count out of range", n);
    if (output[size_t(n)] != 0) qvfuzz::fail("not terminated at the count", n);
    if (withColor && color != -7 && color != FMT_NEGATIVE_MARK) qvfuzz::fail("colour", color);

    // A display item that reads (the type from its words) limits what the text may take.
    uint32_t shown = (how & 0x20) ? 0 : type;
    size_t extent = output.extent(kFill);
    if (shown >= FMT_DISPLAY_DATE_TIME && shown <= FMT_DISPLAY_DOS_DATE &&
        shown != FMT_DISPLAY_BOOLEAN && extent > FMT_DATETIME_OUTPUT_UNITS)
        qvfuzz::fail("date text beyond its units", long(extent));
    if (shown == FMT_DISPLAY_BOOLEAN && extent > kBooleanUnits)
        qvfuzz::fail("boolean text beyond its units", long(extent));
    return 0;
}
