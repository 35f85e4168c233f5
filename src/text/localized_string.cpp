// FMTGetLOString: a string resource, converted to UTF-16 and cut to the caller's limit.
#include <cstring>

#include "host/host_services.h"
#include "text/localized_string.h"

namespace {
// Work buffers of one call: the single-byte string and its UTF-16 form.
constexpr int32_t kStringBytes = 256;
}  // namespace

int qv::localizedString(int32_t id, uint16_t *destination, uint32_t limit) {
    if (!destination) return 0;
    char bytes[kStringBytes];
    uint16_t wide[kStringBytes];
    bytes[0] = 0;
    UTGetString(id, bytes, kStringBytes - 1, 0);
    bytes[kStringBytes - 1] = 0;
    wide[0] = 0;
    UTMultiToDoubleByte(wide, bytes, UTGetUnknownCharSet(FMT_STRING_CHARSET_QUERY));
    wide[kStringBytes - 1] = 0;
    uint32_t n = UTwstrlen(wide);
    // A string longer than the limit keeps limit - 1 units.  With limit 0 only the terminator is
    // written, at index 0.
    if (n > limit) n = limit > 0 ? limit - 1 : 0;
    std::memcpy(destination, wide, n * sizeof(uint16_t));
    destination[n] = 0;
    return int(uint16_t(n));
}

extern "C" FMT_API int FMTGetLOString(int32_t id, uint16_t *destination, uint32_t limit) {
    return qv::localizedString(id, destination, limit);
}
