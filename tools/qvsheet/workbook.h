// What qvsheet reads before any sheet: where the parts are, the sheets in workbook order, the
// date system, the number format of every cell style, and the shared strings.
#ifndef QV_QVSHEET_WORKBOOK_H
#define QV_QVSHEET_WORKBOOK_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "archive.h"

namespace qvsheet {

struct SheetEntry {
    std::string name;
    std::string part;  // its path in the archive
};

// The shared strings: every text end to end, and where each ends.
class SharedStrings {
public:
    size_t count() const { return ends_.size(); }
    const char *data(size_t i) const { return texts_.data() + (i ? ends_[i - 1] : 0); }
    size_t length(size_t i) const { return ends_[i] - (i ? ends_[i - 1] : 0); }

    std::string &texts() { return texts_; }
    void endString() { ends_.push_back(texts_.size()); }

private:
    std::string texts_;
    std::vector<size_t> ends_;
};

struct Workbook {
    std::vector<SheetEntry> sheets;
    bool date1904 = false;
    std::vector<uint32_t> styleFormats;          // number format id of each cell style (cellXfs)
    std::map<uint32_t, std::string> customFormats;  // numFmtId -> format code
    SharedStrings strings;
};

// Reads the workbook's parts; false with a message that names the part.
bool readWorkbook(const Archive &archive, Workbook &book, std::string &message);

// Decodes the escapes of control characters in texts of the file format ("_x000D_" is a
// carriage return, "_x005F_" an underscore) in place, from `from` on.
void decodeTextEscapes(std::string &text, size_t from);

// The text with control characters shown as "?", cut to a readable length: for messages.
std::string printable(const std::string &text);

}  // namespace qvsheet

#endif
