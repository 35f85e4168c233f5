// FMTFormatDateTime with any value, display type, flags, field order, day offset, options, scale
// and settings, through the context's callback or the option handle.
//
// Checked: nothing is written outside its 105 units, and the text is terminated within them.
#include <cstdint>

#include "fuzz_support.h"

namespace {

constexpr uint16_t kFill = 0xF00D;
constexpr uint16_t kCanary = 0xCA5E;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qvfuzz::Input in(data, size);
    double value = in.value();
    uint8_t how = in.u8();
    uint32_t type = (how & 0x80) ? in.u32() : FMT_DISPLAY_DATE_TIME + in.u8() % 4;
    uint32_t flags = in.u32();
    // Field orders: mostly positions 0 to 7 in each 3-bit field, now and then any word.
    int32_t order = (how & 0x40) ? in.i32() : int32_t(in.u16() & 0x7FFF);
    uint8_t offsets = in.u8();
    uint32_t dayOffset = offsets < 0x80 ? 2415020u : offsets < 0xC0 ? 0u : in.u32();
    int32_t dateOptions = in.i32();
    uint8_t scales = in.u8();
    double scale = scales < 0xA0 ? 1.0 : in.value();
    bool withContext = how & 1;
    bool viaHandle = how & 2;
    qvfuzz::Options options;
    qvfuzz::readOptions(in, options);
    qvfuzz::Strings strings(in);

    qvfuzz::Fenced<uint16_t> output(FMT_DATETIME_OUTPUT_UNITS, kFill, kCanary);
    qvfuzz::Context context(0, &options, qvfuzz::Window{0, 0});
    qvfuzz::OptionHandle handle(options);
    FMTFormatDateTime(withContext ? context.get() : nullptr, output.data(), value, type, flags,
                      order, dayOffset, dateOptions, scale, viaHandle ? handle.get() : 0);
    output.check("output fence");
    context.check("scratch fence");
    size_t end = 0;
    while (end < FMT_DATETIME_OUTPUT_UNITS && output[end] != 0) ++end;
    if (end == FMT_DATETIME_OUTPUT_UNITS) qvfuzz::fail("not terminated within 105 units");
    return 0;
}
