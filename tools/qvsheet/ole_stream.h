// One stream of an OLE2 compound file (the container of .xls workbooks), read through libgsf:
// libgsf is the structured-file library Debian ships for both targets with a plain C interface,
// and its compound-file reader has long served spreadsheet programs, so the container's sector
// chains and directory are not this program's to get right.  The stream is read whole (an .xls
// workbook's records point back and forth within it), up to a bound.
#ifndef QV_QVSHEET_OLE_STREAM_H
#define QV_QVSHEET_OLE_STREAM_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvsheet {

// The first bytes of every compound file.
constexpr unsigned char kOleSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kOleSignatureBytes = sizeof kOleSignature;

bool isOleSignature(const void *head, size_t size);

struct OleStream {
    std::string name;   // as the file spells it
    std::string bytes;  // the whole stream
};

// Reads the first stream of the file whose name is one of `names` (in that order of
// preference; case does not matter), at most `maxBytes` of it.  False with a message that says
// why: not a compound file, a damaged one, none of the streams (naming the streams looked for;
// a password-protected package says so), or a stream larger than the bound.
bool readOleStream(const std::string &path, const char *const *names, size_t count,
                   uint64_t maxBytes, OleStream &stream, std::string &message);
// The same over a file's bytes in memory.
bool readOleStreamMemory(const void *data, size_t size, const char *const *names, size_t count,
                         uint64_t maxBytes, OleStream &stream, std::string &message);

}  // namespace qvsheet

#endif
