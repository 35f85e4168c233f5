// The stored-value decoders as the library calls them itself: direct calls, not calls through
// the procedure linkage table to its own exports (each FMT decoder forwards to one of these).
#ifndef QV_FMT_DECODE_VALUE_DECODERS_H
#define QV_FMT_DECODE_VALUE_DECODERS_H

#include <stdint.h>

#include "fmt.h"

namespace qv {

// FMTSFloat10to8: an 80-bit extended real (little-endian bytes) to the nearest double.
double extendedToDouble(const uint8_t *bytes);
// FMTConvertBCDToDouble: a packed decimal (sign and exponent byte, fourteen digits).
double packedDecimalToDouble(const uint8_t *bytes);
// FMTConvertCompactToDouble: a compact scaled integer.
double compactToDouble(uint32_t word);
// FMTDataValFromUnion: value bytes by storage kind and scale code; 0 (value 0.0) for a kind
// that holds no value.
int decodeValueBytes(const uint8_t *bytes, uint32_t scaleCode, uint32_t kind, double *value);
// FMTDataVal: the value of value item `itemId`; 0 (value 0.0) when there is none.
int readValueItem(FMTHandle chunkHandle, int32_t itemId, double *value);

}  // namespace qv

#endif
