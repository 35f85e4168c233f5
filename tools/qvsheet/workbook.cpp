/*
 * Fills a Workbook by following relationships from the package to the workbook part, and from
 * there to the worksheets, styles and shared strings. readWorkbook drives it and runs one XML
 * handler over each part. The workbook handler gathers sheets in a list of its own, which
 * readWorkbook then matches with the part's relationships; the styles and strings handlers write
 * straight into the Workbook, so a failed read can leave it partly filled. The text helpers decode
 * escapes in shared strings and make names fit for messages.
 */
#include "workbook.h"

#include <cstring>

#include "common/utf8.h"
#include "options.h"
#include "relationships.h"
#include "xml_reader.h"

namespace qvsheet {

namespace {

constexpr const char kDefaultWorkbook[] = "xl/workbook.xml";
// Counts bytes, not characters; the "..." of a cut text comes on top.
constexpr size_t kMaxShown = 60;
// Numbers of styles and formats no workbook approaches; beyond them the part is refused rather
// than allocated for.
constexpr uint32_t kMaxFormatId = 1u << 20;
// The spreadsheet itself keeps a few hundred codes and 64,000 cell styles at most: beyond these
// bounds a styles part is refused, not held.  Each code is kept, and compiled when a cell uses
// it; each cell style may name a code of its own, and every formatting thread keeps a few words
// for each.
constexpr size_t kMaxNumberFormats = 1u << 18;
// Bounds the sum of all codes, 16,777,216 bytes, so a few huge codes are refused as well as many
// small ones.
constexpr size_t kMaxFormatTextBytes = 16u << 20;
constexpr size_t kMaxCellStyles = 1u << 17;

// An absent attribute (null) is false, and so is any spelling other than "1" and "true".
bool isTrue(const char *value) {
    return value && (std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0);
}

class WorkbookHandler : public XmlHandler {
public:
    struct Sheet {
        std::string name, relationship;
    };
    std::vector<Sheet> sheets;
    bool date1904 = false;

    void start(const char *name, const char **attributes) override {
        if (std::strcmp(name, "workbookPr") == 0) {
            date1904 = isTrue(attribute(attributes, "date1904"));
        } else if (std::strcmp(name, "sheet") == 0) {
            const char *sheetName = attribute(attributes, "name");
            // This is the id looked up in the workbook's relationships, not the sheet's own number
            // (sheetId).
            const char *id = attribute(attributes, "id");
            if (!sheetName || !id) return fail("a sheet without a name or a relationship id");
            sheets.push_back(Sheet{sheetName, id});
        }
    }
    void end(const char *) override {}
};

class StylesHandler : public XmlHandler {
public:
    explicit StylesHandler(Workbook &book) : book_(book) {}

    void start(const char *name, const char **attributes) override {
        if (std::strcmp(name, "numFmt") == 0) {
            uint64_t id;
            const char *code = attribute(attributes, "formatCode");
            if (!parseDecimal(attribute(attributes, "numFmtId"), kMaxFormatId, &id) || !code)
                return fail("a number format without a valid id or code");
            if (++formats_ > kMaxNumberFormats)
                return fail("more than " + std::to_string(kMaxNumberFormats) + " number formats");
            formatBytes_ += std::strlen(code);
            if (formatBytes_ > kMaxFormatTextBytes)
                return fail("number formats of more than " + std::to_string(kMaxFormatTextBytes) +
                            " bytes in all");
            // A repeated id replaces the earlier code, though both count towards the two bounds
            // above.
            book_.customFormats[uint32_t(id)] = code;
        } else if (std::strcmp(name, "cellXfs") == 0) {
            // Other lists in a styles part, such as cellStyleXfs, hold xf elements too. A cell's
            // style index counts only those in cellXfs, so the flag keeps the rest out of
            // styleFormats.
            inCellStyles_ = true;
        } else if (inCellStyles_ && std::strcmp(name, "xf") == 0) {
            // A style that names no format keeps id 0, the General format. It is still pushed,
            // because a style is found by its position and a gap would shift all later ones.
            uint64_t id = 0;
            const char *given = attribute(attributes, "numFmtId");
            if (given && !parseDecimal(given, kMaxFormatId, &id))
                return fail("a cell style with a malformed number format id");
            // Tested before the push: 131,072 styles are accepted and the next one is refused.
            if (book_.styleFormats.size() == kMaxCellStyles)
                return fail("more than " + std::to_string(kMaxCellStyles) + " cell styles");
            book_.styleFormats.push_back(uint32_t(id));
        }
    }
    void end(const char *name) override {
        if (std::strcmp(name, "cellXfs") == 0) inCellStyles_ = false;
    }

private:
    Workbook &book_;
    bool inCellStyles_ = false;
    size_t formats_ = 0, formatBytes_ = 0;
};

// <si> holds a <t>, or rich text runs <r><t>..</t></r>; the phonetic runs <rPh> are not shown.
class SharedStringsHandler : public XmlHandler {
public:
    explicit SharedStringsHandler(SharedStrings &strings) : strings_(strings) {}

    void start(const char *name, const char **) override {
        if (std::strcmp(name, "si") == 0) {
            inString_ = true;
            // The texts share one buffer, so this offset marks where the new string begins and
            // where decoding starts.
            start_ = strings_.texts().size();
        } else if (std::strcmp(name, "rPh") == 0) {
            ++phonetic_;
        } else if (inString_ && !phonetic_ && std::strcmp(name, "t") == 0) {
            inText_ = true;
        }
    }
    void end(const char *name) override {
        if (std::strcmp(name, "t") == 0) {
            inText_ = false;
        } else if (std::strcmp(name, "rPh") == 0) {
            --phonetic_;
        } else if (std::strcmp(name, "si") == 0) {
            // The parser may deliver a text in pieces that split an escape, so decoding waits for
            // the whole string. It must come before endString, which records the buffer's size as
            // the string's end, and decoding can shrink the buffer. An empty <si> still gets an
            // end, which keeps later indexes right.
            decodeTextEscapes(strings_.texts(), start_);
            strings_.endString();
            inString_ = false;
        }
    }
    void text(const char *s, int n) override {
        if (inText_) strings_.texts().append(s, size_t(n));
    }

private:
    SharedStrings &strings_;
    bool inString_ = false, inText_ = false;
    int phonetic_ = 0;
    size_t start_ = 0;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Works in one pass, with `out` writing behind `i`. In "a_x000D_b" the escape at 1 becomes one
// byte, `i` jumps to 8 and the text ends 3 bytes long. Output is not read again, so
// "_x005F_x000D_" becomes the literal "_x000D_".
void decodeTextEscapes(std::string &text, size_t from) {
    constexpr size_t kEscapeLength = 7;  // _xHHHH_
    size_t found = text.find("_x", from);
    if (found == std::string::npos) return;
    size_t out = found;
    for (size_t i = found; i < text.size();) {
        int code = -1;
        // The length test comes first, so the reads up to i + 6 stay inside the text; a shorter
        // tail is copied as it is.
        if (text[i] == '_' && i + kEscapeLength <= text.size() && text[i + 1] == 'x' &&
            text[i + 6] == '_') {
            int h[4] = {hexDigit(text[i + 2]), hexDigit(text[i + 3]), hexDigit(text[i + 4]),
                        hexDigit(text[i + 5])};
            if (h[0] >= 0 && h[1] >= 0 && h[2] >= 0 && h[3] >= 0)
                code = (h[0] << 12) | (h[1] << 8) | (h[2] << 4) | h[3];
        }
        // Only characters, never surrogate halves, are written back as UTF-8.
        if (code < 0 || qv::tools::isSurrogate(char32_t(code))) {
            // Only one byte is passed over, so an escape that starts inside a failed one is still
            // found: "_x00_x0041_" becomes "_x00A".
            text[out++] = text[i++];
            continue;
        }
        // The escape is 7 bytes and its UTF-8 at most 3, so the output never overtakes the input.
        char bytes[qv::tools::kMaxUtf8Bytes];
        size_t n = qv::tools::writeUtf8(char32_t(code), bytes);
        for (size_t k = 0; k < n; ++k) text[out++] = bytes[k];
        i += kEscapeLength;
    }
    text.resize(out);
}

std::string printable(const std::string &text) {
    std::string shown;
    for (size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes from 0x80 up pass unchanged, so UTF-8 characters survive.
        shown += (c < 0x20 || c == 0x7F) ? '?' : char(c);
    }
    // A text of exactly 60 bytes is shown whole, without dots.
    if (text.size() > kMaxShown) {
        // Never cut a character: drop any UTF-8 continuation bytes at the cut.
        auto last = [&shown] { return static_cast<unsigned char>(shown.back()); };
        while (!shown.empty() && qv::tools::isUtf8Continuation(last())) shown.pop_back();
        // With its continuation bytes gone, a lead byte left at the end goes too. This also drops
        // a multi-byte character that ended exactly at the cut.
        if (!shown.empty() && qv::tools::isUtf8MultiByteLead(last())) shown.pop_back();
        shown += "...";
    }
    return shown;
}

bool readWorkbook(const Archive &archive, Workbook &book, std::string &message) {
    // The package's relationships (_rels/.rels) name the workbook part; files without them keep
    // it here.
    std::string workbookPart = kDefaultWorkbook;
    Relationships packageRels;
    if (!readRelationships(archive, "", packageRels, message)) return false;
    // The first office document relationship with a target wins; one with an empty target is
    // passed over.
    for (const auto &r : packageRels)
        if (r.second.is(kOfficeDocument) && !r.second.target.empty()) {
            workbookPart = r.second.target;
            break;
        }
    if (!archive.has(workbookPart)) {
        message = workbookPart + ": is not in the file (no workbook: is it an .xlsx file?)";
        return false;
    }
    WorkbookHandler workbook;
    if (!parsePart(archive, workbookPart, workbook, message)) return false;
    book.date1904 = workbook.date1904;

    Relationships rels;
    if (!readRelationships(archive, workbookPart, rels, message)) return false;
    for (const WorkbookHandler::Sheet &s : workbook.sheets) {
        // A sheet whose id matches no relationship is left out silently as well; only a worksheet
        // with an empty target stops the read.
        auto r = rels.find(s.relationship);
        // Chart sheets and dialog sheets have no cells to show.
        if (r == rels.end() || !r->second.is(kWorksheet)) continue;
        if (r->second.target.empty()) {
            message =
                workbookPart + ": sheet \"" + printable(s.name) + "\" points outside the file";
            return false;
        }
        book.sheets.push_back(SheetEntry{s.name, r->second.target});
    }

    std::string folder = folderOf(workbookPart);
    // Names beside the workbook part serve when no relationship gives another. Unlike the search
    // for the workbook, the loop below has no break, so the last relationship of a type wins.
    std::string styles = folder + "styles.xml", strings = folder + "sharedStrings.xml";
    for (const auto &r : rels) {
        if (r.second.is(kStyles)) styles = r.second.target;
        if (r.second.is(kSharedStrings)) strings = r.second.target;
    }
    // Both parts are optional: without styles styleFormats stays as it was, and without shared
    // strings none are added.
    if (archive.has(styles)) {
        StylesHandler handler(book);
        if (!parsePart(archive, styles, handler, message)) return false;
    }
    if (archive.has(strings)) {
        SharedStringsHandler handler(book.strings);
        if (!parsePart(archive, strings, handler, message)) return false;
    }
    return true;
}

}  // namespace qvsheet
