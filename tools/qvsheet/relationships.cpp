/*
 * Finds the relationships part that belongs to a package part and turns it into a map from id to
 * type and resolved target. readRelationships() derives the part's path, and parsePart() drives a
 * handler that collects the entries, resolving each target against the source part's folder. The
 * map reaches the caller only after the whole part has parsed.
 */
#include "relationships.h"

#include <cstring>
#include <vector>

#include "xml_reader.h"

namespace qvsheet {

namespace {

class RelationshipsHandler : public XmlHandler {
public:
    explicit RelationshipsHandler(std::string folder) : folder_(std::move(folder)) {}
    Relationships byId;

    void start(const char *name, const char **attributes) override {
        if (std::strcmp(name, "Relationship") != 0) return;
        const char *id = attribute(attributes, "Id");
        const char *type = attribute(attributes, "Type");
        const char *target = attribute(attributes, "Target");
        const char *mode = attribute(attributes, "TargetMode");
        // An entry lacking an id, type or target is passed over without an error; one without
        // TargetMode counts as internal.
        if (!id || !type || !target || (mode && std::strcmp(mode, "External") == 0)) return;
        // A repeated id replaces the earlier entry.
        byId[id] = Relationship{type, resolveTarget(folder_, target)};
    }
    void end(const char *) override {}

private:
    std::string folder_;
};

// The relationships part of a part: "xl/_rels/workbook.xml.rels" of "xl/workbook.xml".
std::string relationshipsOf(const std::string &part) {
    std::string folder = folderOf(part);
    // An empty part gives "_rels/.rels".
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

}  // namespace

bool Relationship::is(const char *name) const {
    size_t m = std::strlen(name);
    // The size test keeps the subtraction from wrapping when the type is shorter than the name.
    return type.size() >= m && type.compare(type.size() - m, m, name) == 0;
}

std::string folderOf(const std::string &part) {
    size_t slash = part.rfind('/');
    return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// Splits the path at slashes and keeps a stack of folders: "xl/" with "../docProps/./app.xml"
// pushes "xl", pops it, skips "." and gives "docProps/app.xml". Empty pieces, as from a doubled or
// trailing slash, are dropped.
std::string resolveTarget(const std::string &folder, const char *target) {
    std::string path = target[0] == '/' ? std::string(target + 1) : folder + target;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string piece = path.substr(start, slash - start);
        if (piece == "..") {
            if (parts.empty()) return "";
            parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string &p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

bool readRelationships(const Archive &archive, const std::string &part, Relationships &out,
                       std::string &message) {
    std::string rels = relationshipsOf(part);
    // A missing relationships part is a success and leaves `out` as it was.
    if (!archive.has(rels)) return true;
    RelationshipsHandler handler(folderOf(part));
    if (!parsePart(archive, rels, handler, message)) return false;
    out = std::move(handler.byId);
    return true;
}

}  // namespace qvsheet
