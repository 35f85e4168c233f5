// The number formats a workbook names by id alone: ids 0 to 49 of the file format, with the
// codes an en-US spreadsheet shows for them.
#ifndef QV_QVSHEET_BUILTIN_FORMATS_H
#define QV_QVSHEET_BUILTIN_FORMATS_H

#include <cstdint>

namespace qvsheet {

constexpr uint32_t kGeneralFormatId = 0;

// The code of a built-in id, or nullptr for the ids without one (23 to 36 are the East Asian
// locales' own, 50 and on are the workbook's custom formats): their cells show in General.
const char *builtinFormatCode(uint32_t id);

}  // namespace qvsheet

#endif
