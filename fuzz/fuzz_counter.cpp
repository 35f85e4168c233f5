// The counter labels over any counter record and number, and each numeral generator directly.
//
// Checked: no label takes more than its 12 units, none is terminated (the unit after the label
// keeps its old value), and each count says how many units were written.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"

namespace {

constexpr uint16_t kFill = 0xF00D;
constexpr uint16_t kCanary = 0xCA5E;

void checkLabel(qvfuzz::Fenced<uint16_t> &label, int count, const char *what) {
    label.check(what);
    if (count < 0 || count > FMT_COUNTER_OUTPUT_UNITS) qvfuzz::fail(what, count);
    for (int i = count; i < FMT_COUNTER_OUTPUT_UNITS; ++i)
        if (label[size_t(i)] != kFill) qvfuzz::fail(what, 100 + i);
}

int32_t number(qvfuzz::Input &in) {
    static const int32_t kNumbers[] = {0, 1, 9, 10, 26, 27, 702, 703, 888, 999, 1000, 3999,
                                       2147483647, -1, -9, -10, int32_t(0x80000000u)};
    uint8_t how = in.u8();
    if (how < 0x80) return in.i32();
    return kNumbers[how % (sizeof kNumbers / sizeof kNumbers[0])];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qvfuzz::Input in(data, size);
    // The record the host passes: any bytes, the style mostly among the known ones.
    qvfuzz::Fenced<uint8_t> record(sizeof(FMTCounterFormat), 0, 0xC5);
    in.bytes(record.data(), sizeof(FMTCounterFormat));
    FMTCounterFormat format;
    std::memcpy(&format, record.data(), sizeof format);
    if (in.u8() < 0xC0) {
        format.styleFlags = (format.styleFlags & ~uint32_t(FMT_COUNTER_STYLE_MASK)) | in.u8() % 21;
        std::memcpy(record.data(), &format, sizeof format);
    }
    int32_t n = number(in);
    {
        qvfuzz::Fenced<uint16_t> label(FMT_COUNTER_OUTPUT_UNITS, kFill, kCanary);
        int count = FMTGenerateCounterNumber(
            reinterpret_cast<const FMTCounterFormat *>(record.data()), label.data(), n);
        checkLabel(label, count, "counter label");
        record.check("counter record fence");
    }
    {
        qvfuzz::Fenced<uint16_t> label(FMT_COUNTER_OUTPUT_UNITS, kFill, kCanary);
        checkLabel(label, FMTGenerateDecimalNumeral(label.data(), n), "decimal numeral");
    }
    {
        qvfuzz::Fenced<uint16_t> label(FMT_COUNTER_OUTPUT_UNITS, kFill, kCanary);
        checkLabel(label, FMTGenerateLetterNumeral(label.data(), n), "letter numeral");
    }
    {
        qvfuzz::Fenced<uint16_t> label(FMT_COUNTER_OUTPUT_UNITS, kFill, kCanary);
        checkLabel(label, FMTGenerateRomanNumeral(label.data(), n), "Roman numeral");
    }
    {
        // One Roman digit writes at most four units (8 is "VIII").
        qvfuzz::Fenced<uint16_t> label(4, kFill, kCanary);
        int32_t digit = in.flag() ? in.i32() : in.u8() % 12;
        uint16_t *end = FMTGetRoman1To9(label.data(), digit, in.i32(), in.i32(), in.i32());
        label.check("Roman digit");
        if (end < label.data() || end > label.data() + 4) qvfuzz::fail("Roman digit end");
    }
    return 0;
}
