// The relationships parts of a workbook package: which part a relationship id names, of what
// type.  Both the XML workbook (.xlsx) and the binary one (.xlsb) find their sheets, styles and
// shared strings through them.
#ifndef QV_QVSHEET_RELATIONSHIPS_H
#define QV_QVSHEET_RELATIONSHIPS_H

#include <map>
#include <string>

#include "archive.h"

namespace qvsheet {

// Relationship types end in these names, whatever the namespace before them (strict or
// transitional).
constexpr const char kOfficeDocument[] = "/officeDocument";
constexpr const char kWorksheet[] = "/worksheet";
constexpr const char kStyles[] = "/styles";
constexpr const char kSharedStrings[] = "/sharedStrings";

struct Relationship {
    std::string type;
    std::string target;  // resolved to a path in the archive; "" when it climbs out of it

    // Whether the type is `name` (kWorksheet ...) in any namespace.
    bool is(const char *name) const;
};

// Relationship id -> relationship.
using Relationships = std::map<std::string, Relationship>;

// The folder of a part ("xl/" of "xl/workbook.xml").
std::string folderOf(const std::string &part);

// Where a relationship's target is: absolute ("/xl/styles.xml") or relative to the source's
// folder, with "." and ".." resolved; "" when it climbs out of the archive.
std::string resolveTarget(const std::string &folder, const char *target);

// Reads the relationships of `part` ("" for the package's own) into `out`, its external
// targets left out; none when the part has no relationships part.  False with a message that
// names the relationships part.
bool readRelationships(const Archive &archive, const std::string &part, Relationships &out,
                       std::string &message);

}  // namespace qvsheet

#endif
