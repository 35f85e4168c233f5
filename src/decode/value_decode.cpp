// Stored values: value items of the chunk store and the bytes they hold, decoded by storage kind
// and multiplied by the factor of their scale code.
#include <cstdint>
#include <cstring>

#include "core/no_value.h"
#include "decode/value_decoders.h"
#include "fmt.h"
#include "host/host_services.h"

namespace qv {

namespace {

// Value bytes are read into a buffer of this size (a class-17 record holds up to 16 bytes).
constexpr int kValueBytes = 16;
constexpr int kReal10Bytes = 10;

// Scale codes 320 to 329 and their factors; any other code is 1.0.  The decimal factors are the
// doubles nearest to those decimals, which is what the literals give.
constexpr uint32_t kFirstScaleCode = 320;
constexpr double kScaleFactors[] = {5000.0, 1000.0, 500.0,  0.05,     0.005,
                                    0.0005, 0.00005, 0.0625, 0.015625, 0.01};
constexpr uint32_t kScaleCodeCount = sizeof kScaleFactors / sizeof kScaleFactors[0];

double scaleFactor(uint32_t code) {
    uint32_t index = code - kFirstScaleCode;  // wraps to a large number below the first code
    return index < kScaleCodeCount ? kScaleFactors[index] : 1.0;
}

uint32_t word32(const uint8_t *b, bool bigEndian) {
    if (bigEndian)
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | uint32_t(b[0]);
}

uint64_t word64(const uint8_t *b, bool bigEndian) {
    uint64_t w = 0;
    for (int i = 0; i < 8; ++i) w = w << 8 | b[bigEndian ? i : 7 - i];
    return w;
}

double floatOf(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return double(f);
}

double doubleOf(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Decodes the bytes by kind into *decoded.  Returns false when the kind holds no value.
bool decodeKind(const uint8_t *bytes, uint32_t kind, double *decoded) {
    switch (kind) {
        case FMT_KIND_INT32_LE:
        case FMT_KIND_INT32_BE:
            // Two's complement: the unsigned word reinterpreted as signed.
            *decoded = double(int32_t(word32(bytes, kind == FMT_KIND_INT32_BE)));
            return true;
        case FMT_KIND_UINT32_LE:
        case FMT_KIND_UINT32_BE:
            *decoded = double(int64_t(word32(bytes, kind == FMT_KIND_UINT32_BE)));
            return true;
        case FMT_KIND_FLOAT_LE:
        case FMT_KIND_FLOAT_BE:
            *decoded = floatOf(word32(bytes, kind == FMT_KIND_FLOAT_BE));
            return true;
        case FMT_KIND_DOUBLE_LE: {
            uint64_t bits = word64(bytes, false);
            if (isNoValueMarker(bits)) return false;
            *decoded = doubleOf(bits);
            return true;
        }
        case FMT_KIND_DOUBLE_BE:  // no marker test for this kind
            *decoded = doubleOf(word64(bytes, true));
            return true;
        case FMT_KIND_REAL10_LE:
            *decoded = extendedToDouble(bytes);
            return true;
        case FMT_KIND_REAL10_BE: {
            uint8_t little[kReal10Bytes];
            for (int i = 0; i < kReal10Bytes; ++i) little[i] = bytes[kReal10Bytes - 1 - i];
            *decoded = extendedToDouble(little);
            return true;
        }
        case FMT_KIND_PACKED_DECIMAL:
            *decoded = packedDecimalToDouble(bytes);
            return true;
        case FMT_KIND_NONE:
        case FMT_KIND_NONE2:
            return false;
        case FMT_KIND_COMPACT:
            *decoded = compactToDouble(word32(bytes, false));
            return true;
        default:
            // Kinds 11, 12 and above 15 name no encoding: a value of 0.0.
            *decoded = 0.0;
            return true;
    }
}

}  // namespace

}  // namespace qv

using namespace qv;

int qv::decodeValueBytes(const uint8_t *bytes, uint32_t scaleCode, uint32_t kind, double *value) {
    double decoded = 0.0;
    if (!decodeKind(bytes, kind, &decoded)) {
        *value = 0.0;
        return 0;
    }
    *value = decoded * scaleFactor(scaleCode);
    return 1;
}

int qv::readValueItem(FMTHandle chunkHandle, int32_t itemId, double *value) {
    // Zeroed first, so that a failed read sees zeros: no value item.
    int32_t item[4] = {0, 0, 0, 0};
    CHGetItem(chunkHandle, FMT_CLASS_ITEMS, itemId, item, nullptr);
    if (item[0] != FMT_ITEM_VALUE) {
        *value = 0.0;
        return 0;
    }
    // Bytes that cannot be read are no value: decoded as zeros they would pass for a stored 0.
    uint8_t bytes[kValueBytes];
    std::memset(bytes, 0, sizeof bytes);
    if (CHGetItem(chunkHandle, FMT_CLASS_VALUES, item[1], bytes, nullptr) != 0) {
        *value = 0.0;
        return 0;
    }
    return decodeValueBytes(bytes, uint32_t(item[2]), uint32_t(item[3]), value);
}

extern "C" {

FMT_API int FMTDataValFromUnion(const uint8_t *bytes, uint32_t scaleCode, uint32_t kind,
                                double *value) {
    return qv::decodeValueBytes(bytes, scaleCode, kind, value);
}

FMT_API int FMTDataVal(FMTHandle chunkHandle, int32_t itemId, double *value) {
    return qv::readValueItem(chunkHandle, itemId, value);
}

}  // extern "C"
