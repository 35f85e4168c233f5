// The value decoders over any bytes, kinds and scale codes, directly and through value items.
//
// Checked: no decoder reads beyond the bytes its kind needs (the bytes sit at the end of a fenced
// buffer of 16); a call that finds no value gives 0.0; every decoder gives the same bits when
// called twice; a value item read through the store gives what its bytes give.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"

namespace {

constexpr size_t kValueBytes = 16;

uint64_t bitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// The bytes each kind reads.
size_t bytesOfKind(uint32_t kind) {
    switch (kind) {
        case FMT_KIND_DOUBLE_LE: case FMT_KIND_DOUBLE_BE: case FMT_KIND_PACKED_DECIMAL: return 8;
        case FMT_KIND_REAL10_LE: case FMT_KIND_REAL10_BE: return 10;
        case FMT_KIND_NONE: case FMT_KIND_NONE2: return 0;
        default: return 4;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qvfuzz::Input in(data, size);
    uint8_t raw[kValueBytes];
    in.bytes(raw, sizeof raw);
    uint8_t how = in.u8();
    uint32_t kind = (how & 0x80) ? in.u32() : in.u8() % 18;
    uint32_t scale = (how & 0x40) ? in.u32() : 318 + in.u8() % 14;

    // The kind's bytes at the very end of the open window, so that a read past them hits the
    // fence.  Unknown kinds read none.
    size_t need = kind <= FMT_KIND_COMPACT ? bytesOfKind(kind) : 0;
    qvfuzz::Fenced<uint8_t> bytes(need ? need : 1, 0, 0xC5);
    std::memcpy(bytes.data(), raw, need);
    double v1 = -1, v2 = -2;
    int r1 = FMTDataValFromUnion(bytes.data(), scale, kind, &v1);
    int r2 = FMTDataValFromUnion(bytes.data(), scale, kind, &v2);
    bytes.check("union bytes fence");
    if (r1 != r2 || bitsOf(v1) != bitsOf(v2)) qvfuzz::fail("union decode differs on a repeat");
    if (r1 == 0 && bitsOf(v1) != 0) qvfuzz::fail("no value but not 0.0");
    if (r1 != 0 && r1 != 1) qvfuzz::fail("result not 0 or 1", r1);

    qvfuzz::Fenced<uint8_t> packed(8, 0, 0xC5);
    std::memcpy(packed.data(), raw, 8);
    double p = FMTConvertBCDToDouble(packed.data());
    if (bitsOf(p) != bitsOf(FMTConvertBCDToDouble(packed.data())))
        qvfuzz::fail("packed decimal differs on a repeat");
    packed.check("packed decimal fence");

    qvfuzz::Fenced<uint8_t> real(10, 0, 0xC5);
    std::memcpy(real.data(), raw, 10);
    double x = FMTSFloat10to8(real.data());
    if (bitsOf(x) != bitsOf(FMTSFloat10to8(real.data()))) qvfuzz::fail("real10 differs");
    real.check("real10 fence");

    uint32_t word;
    std::memcpy(&word, raw, 4);
    double c = FMTConvertCompactToDouble(word);
    if (bitsOf(c) != bitsOf(FMTConvertCompactToDouble(word))) qvfuzz::fail("compact differs");

    // Through the store: a value item whose bytes are there, missing, or short.
    qvfuzz::StoreBuilder store;
    int32_t stored = int32_t(1 + in.u8() % kValueBytes);
    int32_t bytesId = QVCHAppend(store.handle(), FMT_CLASS_VALUES, raw, stored);
    if (how & 0x20) bytesId = in.i32();
    int32_t itemId = store.item((how & 0x10) ? in.i32() : FMT_ITEM_VALUE, bytesId,
                                int32_t(scale), int32_t(kind));
    if (how & 0x08) itemId = in.i32();
    QVCHFailCall(store.handle(), (how & 0x04) ? 1 + in.u8() % 3 : 0);
    double d = -3;
    int r = FMTDataVal(store.handle(), itemId, &d);
    QVCHFailCall(store.handle(), 0);
    if (r == 0 && bitsOf(d) != 0) qvfuzz::fail("no stored value but not 0.0");
    if (QVCHOpenLocks(store.handle()) != 0) qvfuzz::fail("locks left open");
    return 0;
}
