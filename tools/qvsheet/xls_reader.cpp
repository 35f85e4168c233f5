/*
 * Reads the record stream of BIFF5 and BIFF8 workbooks in two stages. readXlsWorkbook walks the
 * globals at the start of the stream and leaves the code page, styles, formats, shared strings and
 * sheet offsets in the two book objects. readXlsSheet needs those results: it goes to one sheet's
 * offset and turns its cell records into calls on a CellBatcher, which feeds the sink. Both take
 * records from Records, which checks sizes against the stream, and read strings through Continued,
 * which joins a record with its CONTINUE records where they have been gathered.
 */
#include "xls_reader.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "binary_records.h"
#include "cell_batcher.h"
#include "common/code_page.h"
#include "common/utf8.h"
#include "progress.h"

namespace qvsheet {

namespace {

// Record types read here.  (ROW records, heights and spans, change nothing shown; BLANK and
// MULBLANK cells have no value.)
enum : uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kDimension = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// The BOF records of the formats before BIFF5, and the versions of the BOF that stays.
constexpr uint16_t kOldBofs[] = {0x0009, 0x0209, 0x0409};
// The major version is the high byte, which is what the message for an unread version prints:
// 0x0600 >> 8 is 6.
constexpr uint16_t kBiff5Version = 0x0500;
constexpr uint16_t kBiff8Version = 0x0600;
constexpr uint16_t kGlobalsSubstream = 0x0005;
constexpr uint16_t kWorksheetSubstream = 0x0010;
// The type byte in a BOUNDSHEET record, while kWorksheetSubstream is the value in the sheet's own
// BOF. The first decides which sheets are listed, the second is checked when one is read.
constexpr uint8_t kWorksheetType = 0;

// A 2-byte type and a 2-byte data size, so one record holds at most 65,535 bytes of data and
// longer content has to go on in CONTINUE records.
constexpr size_t kRecordHeaderBytes = 4;
constexpr size_t kCellHeaderBytes = 6;  // row, column, cell style
// A formula's cached value whose top two bytes are all ones is no number: byte 0 says what.
constexpr uint16_t kFormulaNotNumber = 0xFFFF;
enum : uint8_t { kResultString = 0, kResultBoolean = 1, kResultError = 2, kResultEmpty = 3 };
// The flags of a BIFF8 string: 16-bit characters, phonetic data, rich text runs.
constexpr uint8_t kHighByte = 0x01;
constexpr uint8_t kExtended = 0x04;
constexpr uint8_t kRich = 0x08;
constexpr size_t kRunBytes = 4;
// Bounds the memory a stream full of XF records can claim. A cell's style field has 16 bits, so it
// cannot refer to more than 65,536 styles anyway.
constexpr uint32_t kMaxStyles = 1u << 20;
constexpr uint16_t kUtf16CodePage = 1200;
constexpr uint16_t kAsciiCodePage = 367;
constexpr uint16_t kLatin1CodePage = 1252;
constexpr uint16_t kMacCodePage = 10000;
constexpr uint16_t kMacCodePageBiff = 0x8000;
// The progress line is told of the sheet's records this often.
constexpr size_t kProgressBytes = 1u << 20;

// Types without a case here, FILEPASS among them, give nullptr, and at() then prints their number.
const char *recordName(uint16_t type) {
    switch (type) {
        case kFormula: return "FORMULA";
        case kDateMode: return "DATEMODE";
        case kCodePage: return "CODEPAGE";
        case kBoundSheet: return "BOUNDSHEET";
        case kMulRk: return "MULRK";
        case kRString: return "RSTRING";
        case kXf: return "XF";
        case kSst: return "SST";
        case kLabelSst: return "LABELSST";
        case kNumber: return "NUMBER";
        case kLabel: return "LABEL";
        case kBoolErr: return "BOOLERR";
        case kString: return "STRING";
        case kRk: return "RK";
        case kFormat: return "FORMAT";
        case kBof: return "BOF";
    }
    return nullptr;
}

// Builds the place that error messages start with, such as "record SST at offset 1200", or "record
// 0x002F at offset 20" for a type without a name. The buffer holds the six characters of the
// number and the terminator.
std::string at(uint16_t type, size_t offset) {
    const char *name = recordName(type);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", type);
    return std::string("record ") + (name ? name : hex) + " at offset " + std::to_string(offset);
}

// `data` points into the stream's bytes and owns nothing, so the stream must outlive the record
// and stay unchanged.
struct Record {
    uint16_t type = 0;
    const unsigned char *data = nullptr;
    size_t size = 0;
    size_t offset = 0;  // of its header in the stream
};

// The stream's records from an offset on, each checked to lie within the stream.
class Records {
public:
    // `from` may lie beyond the end, since sheet offsets come from the file; next() then reports
    // the end of the stream.
    Records(const std::string &stream, size_t from)
        : p_(reinterpret_cast<const unsigned char *>(stream.data())), size_(stream.size()),
          at_(from) {}
    // The next record; false at the end of the stream, or with `why` when it is cut short.
    bool next(Record &r, std::string &why) {
        // This test comes first because the subtractions below are unsigned and would wrap around
        // for a start beyond the end.
        if (at_ >= size_) return false;
        if (size_ - at_ < kRecordHeaderBytes) {
            why = "record at offset " + std::to_string(at_) + ": cut short by the stream's end";
            return false;
        }
        r.type = le16(p_ + at_);
        r.size = le16(p_ + at_ + 2);
        r.offset = at_;
        // With 10 bytes left, 4 are the header and the data may take 6. On failure at_ stays at
        // the faulty record.
        if (size_ - at_ - kRecordHeaderBytes < r.size) {
            why = at(r.type, at_) + ": cut short by the stream's end";
            return false;
        }
        r.data = p_ + at_ + kRecordHeaderBytes;
        at_ += kRecordHeaderBytes + r.size;
        return true;
    }
    // The type of the next record, or -1 at the end.
    int peek() const {
        // The subtraction needs at_ to be no further than the end, which holds once next() has
        // succeeded. gather() is called after such a success.
        return size_ - at_ >= kRecordHeaderBytes ? int(le16(p_ + at_)) : -1;
    }
    size_t offset() const { return at_; }

private:
    const unsigned char *p_;
    size_t size_, at_;
};

// A record's data and the CONTINUE records after it as one sequence of fields.  Raw fields run
// on across the records freely; a string's characters that go on in the next record start
// there with a new flag byte (their width may change).
class Continued {
public:
    // Pieces are pointers into the stream, not copies, in the order of the records.
    explicit Continued(const Record &first) { pieces_.emplace_back(first.data, first.size); }
    // Takes the CONTINUE records that follow.
    bool gather(Records &records, std::string &why) {
        Record r;
        // Looking at the type before taking the record leaves the first one that is no CONTINUE
        // for the caller's own loop.
        while (records.peek() == kContinue) {
            if (!records.next(r, why)) return false;
            pieces_.emplace_back(r.data, r.size);
        }
        return true;
    }
    // Steps over used-up and empty pieces, so asking moves the position; after false, at_ is at a
    // readable byte. Between strings this is right, because a string that begins in a new record
    // has its full header there. Inside a string's characters it would hide the boundary where the
    // new flag byte stands, so characters() tests for that itself.
    bool atEnd() {
        while (piece_ < pieces_.size() && at_ == pieces_[piece_].second) next();
        return piece_ >= pieces_.size();
    }
    bool bytes(unsigned char *out, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (atEnd()) return false;
            unsigned char b = pieces_[piece_].first[at_++];
            if (out) out[i] = b;
        }
        return true;
    }
    // Moves a piece at a time, so a large size costs no work per byte. A size of 0 succeeds even
    // at the very end, as the last shared string needs.
    bool skip(size_t n) {
        while (n) {
            if (atEnd()) return false;
            size_t room = pieces_[piece_].second - at_;
            size_t take = room < n ? room : n;
            at_ += take;
            n -= take;
        }
        return true;
    }
    bool u8(uint8_t &v) { return bytes(&v, 1); }
    bool u16(uint16_t &v) {
        unsigned char b[2];
        return bytes(b, 2) && (v = le16(b), true);
    }
    bool u32(uint32_t &v) {
        unsigned char b[4];
        return bytes(b, 4) && (v = le32(b), true);
    }
    // `count` characters, 16-bit when `high`, appended as UTF-8.
    bool characters(size_t count, bool high, std::string &out) {
        while (count) {
            // The boundary is looked for before each run of characters. For example, 10 characters
            // of 16 bits with 8 bytes left give 4 characters here; the next piece's flag byte then
            // says how wide the other 6 are. Without this step that flag would be read as text.
            if (piece_ < pieces_.size() && at_ == pieces_[piece_].second) {
                next();
                if (piece_ >= pieces_.size()) return false;
                uint8_t flags;
                if (!bytes(&flags, 1)) return false;
                high = flags & kHighByte;
            }
            if (piece_ >= pieces_.size()) return false;
            // Counts whole characters, so an odd last byte of a 16-bit piece is left over and
            // makes the next pass fail.
            size_t room = (pieces_[piece_].second - at_) / (high ? 2 : 1);
            if (room == 0) return false;  // half a character
            size_t take = room < count ? room : count;
            const unsigned char *p = pieces_[piece_].first + at_;
            if (high) appendUtf16(out, p, take);
            else appendLatin1(out, p, take);
            at_ += take * (high ? 2 : 1);
            count -= take;
        }
        return true;
    }

private:
    std::vector<std::pair<const unsigned char *, size_t>> pieces_;
    size_t piece_ = 0, at_ = 0;
    void next() {
        ++piece_;
        at_ = 0;
    }
};

// BIFF5's 8-bit strings in the workbook's code page, as UTF-8.
class CodePageText {
public:
    // These three code pages need no converter: append() maps their bytes through the Windows-1252
    // table, which contains ASCII. Code page 1200 goes with 16-bit text, where the object is
    // passed along but not used.
    explicit CodePageText(uint16_t codePage) : codePage_(codePage) {
        if (codePage == kLatin1CodePage || codePage == kAsciiCodePage ||
            codePage == kUtf16CodePage)
            return;
        // Both Macintosh numbers share one iconv name; others are named by number, so 1251 becomes
        // "CP1251".
        std::string name = codePage == kMacCodePage || codePage == kMacCodePageBiff
                               ? "MACINTOSH"
                               : "CP" + std::to_string(codePage);
        converter_ = iconv_open("UTF-8", name.c_str());
    }
    ~CodePageText() {
        if (converter_ != iconv_t(-1)) iconv_close(converter_);
    }
    // The object owns the iconv handle, and a copy would close it a second time.
    CodePageText(const CodePageText &) = delete;
    CodePageText &operator=(const CodePageText &) = delete;

    bool known() const {
        return converter_ != iconv_t(-1) || codePage_ == kLatin1CodePage ||
               codePage_ == kAsciiCodePage || codePage_ == kUtf16CodePage;
    }
    void append(std::string &out, const unsigned char *bytes, size_t count) {
        if (converter_ == iconv_t(-1)) {
            for (size_t i = 0; i < count; ++i) {
                char32_t c = bytes[i];
                // A byte the table maps to 0 keeps its own value as the character, so no byte is
                // dropped.
                char32_t mapped = qv::tools::windows1252Character(c);
                qv::tools::appendUtf8(out, mapped ? mapped : c);
            }
            return;
        }
        // Returns the converter to its initial state, since one object serves many strings and a
        // fault in one must not affect the next.
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        char *in = const_cast<char *>(reinterpret_cast<const char *>(bytes));
        size_t left = count;
        while (left) {
            char buffer[256];
            char *o = buffer;
            size_t room = sizeof buffer;
            size_t r = iconv(converter_, &in, &left, &o, &room);
            out.append(buffer, size_t(o - buffer));
            // E2BIG just means the buffer is full: its content has been appended and the loop goes
            // on with the rest. Any other failure puts U+FFFD in place of one byte, so the loop
            // still advances and ends.
            if (r == size_t(-1) && errno != E2BIG) {  // a byte the code page has no character for
                qv::tools::appendUtf8(out, 0xFFFD);
                ++in;
                --left;
            }
        }
    }

private:
    uint16_t codePage_;
    iconv_t converter_ = iconv_t(-1);
};

// A string of the record's fields: BIFF8's count, flags and characters (and rich text runs and
// phonetic data, skipped), or BIFF5's count and code-page bytes.  `longCount`: a 2-byte count
// (else 1 byte); `rich`: the flags may announce runs and phonetic data (shared strings).
bool readString(Continued &f, bool biff5, CodePageText &codePage, bool longCount, bool rich,
                std::string &out) {
    uint16_t count;
    if (longCount) {
        if (!f.u16(count)) return false;
    } else {
        uint8_t c;
        if (!f.u8(c)) return false;
        count = c;
    }
    if (biff5) {
        // The bytes are collected first because they may lie in several pieces and the converter
        // needs a multi-byte character whole. BIFF5 strings have no flag byte.
        std::string bytes(count, '\0');
        if (!f.bytes(reinterpret_cast<unsigned char *>(&bytes[0]), count)) return false;
        codePage.append(out, reinterpret_cast<const unsigned char *>(bytes.data()), count);
        return true;
    }
    uint8_t flags;
    if (!f.u8(flags)) return false;
    uint16_t runs = 0;
    uint32_t extended = 0;
    // The two sizes stand between the flags and the characters, in this order, so both must be
    // read before the text even though their data is skipped.
    if (rich && (flags & kRich) && !f.u16(runs)) return false;
    if (rich && (flags & kExtended) && !f.u32(extended)) return false;
    if (!f.characters(count, flags & kHighByte, out)) return false;
    // What follows the characters must be passed over for the next string to start in the right
    // place: 2 runs and 20 phonetic bytes make 2 * 4 + 20 = 28.
    return f.skip(size_t(runs) * kRunBytes) && f.skip(extended);
}

bool readSharedStrings(Records &records, const Record &sst, Workbook &book, std::string &why) {
    Continued f(sst);
    // All CONTINUE records are taken first, as a table's strings may cross from one into the next.
    if (!f.gather(records, why)) return false;
    uint32_t total, unique;
    if (!f.u32(total) || !f.u32(unique)) {
        why = at(sst.type, sst.offset) + ": cut short";
        return false;
    }
    CodePageText unused(kUtf16CodePage);
    // The count may claim more than the record holds: the strings present are the table.
    for (uint32_t i = 0; i < unique && !f.atEnd(); ++i) {
        // The characters are appended straight to the table's common text, and endString() below
        // closes the entry, so a string's index is its position in the record.
        if (!readString(f, false, unused, true, true, book.strings.texts())) {
            why = at(sst.type, sst.offset) + ": shared string " + std::to_string(i) +
                  " cut short";
            return false;
        }
        book.strings.endString();
    }
    return true;
}

// A BOF record's version; 0 when it is no BOF of BIFF5 or later.
uint16_t bofVersion(const Record &r, uint16_t *substream) {
    // `substream` is not written when the record is refused here, so callers set it to 0
    // beforehand.
    if (r.type != kBof || r.size < 4) return 0;
    *substream = le16(r.data + 2);
    return le16(r.data);
}

bool isOldBof(uint16_t type) {
    for (uint16_t t : kOldBofs)
        if (type == t) return true;
    return false;
}

}  // namespace

// Decides from the first four bytes alone. The limit of 16 on the data size keeps other content
// that happens to begin with one of these types from matching.
bool isOldBiff(const void *head, size_t size) {
    const unsigned char *p = static_cast<const unsigned char *>(head);
    return size >= kRecordHeaderBytes && isOldBof(le16(p)) && le16(p + 2) <= 16;
}

// Fills `xls` and `book` from the globals; false comes with a message. Formats, styles and strings
// may already be stored when it fails, but the sheets are added only at the end.
bool readXlsWorkbook(XlsBook &xls, Workbook &book, std::string &message) {
    const std::string where = xls.stream.name + " stream: ";
    Records records(xls.stream.bytes, 0);
    Record r;
    std::string why;
    if (!records.next(r, why)) {
        message = where + (why.empty() ? "empty" : why);
        return false;
    }
    uint16_t substream = 0, version = bofVersion(r, &substream);
    // Tested before the version, as bofVersion() gives 0 for these types and the message would
    // call the stream no workbook.
    if (isOldBof(r.type)) {
        message = where + "a workbook older than BIFF5 (Excel 5): not read";
        return false;
    }
    if (version != kBiff5Version && version != kBiff8Version) {
        message = where + (r.type == kBof ? at(r.type, r.offset) + ": BIFF version " +
                                                std::to_string(version >> 8) + " is not read"
                                          : "does not start with a BOF record: not a workbook");
        return false;
    }
    if (substream != kGlobalsSubstream) {
        message = where + at(r.type, r.offset) + ": not the workbook's globals";
        return false;
    }
    // Set before the loop, because the layout of the strings in FORMAT and BOUNDSHEET records
    // depends on it.
    xls.biff5 = version == kBiff5Version;
    std::vector<std::pair<std::string, uint32_t>> sheets;
    bool ended = false;
    while (!ended && records.next(r, why)) {
        Continued f(r);
        std::string failure;
        switch (r.type) {
            case kEof: ended = true; break;
            case kFilePass:
                message = where + at(r.type, r.offset) +
                          ": an encrypted (password-protected) workbook (FILEPASS): not read";
                return false;
            case kCodePage:
                if (r.size < 2) failure = "cut short";
                else xls.codePage = le16(r.data);
                break;
            case kDateMode:
                if (r.size < 2) failure = "cut short";
                else book.date1904 = le16(r.data) != 0;
                break;
            case kXf:
                // Styles are numbered from 0 by the order of their XF records, so an entry's
                // position is what a cell's style field refers to.
                if (r.size < 4) failure = "cut short";
                else if (book.styleFormats.size() >= kMaxStyles)
                    failure = "more cell styles than any workbook has";
                else book.styleFormats.push_back(le16(r.data + 2));
                break;
            case kFormat: {
                uint16_t id;
                std::string code;
                CodePageText text(xls.codePage);
                // The count before a format's code has 2 bytes in BIFF8 and 1 in BIFF5. The text
                // is converted with the code page known so far, so a CODEPAGE record has to come
                // earlier to take effect.
                if (!f.u16(id) || !readString(f, xls.biff5, text, !xls.biff5, false, code))
                    failure = "cut short";
                else book.customFormats[id] = code;
                break;
            }
            case kBoundSheet: {
                uint32_t offset;
                uint8_t state, type;
                std::string name;
                CodePageText text(xls.codePage);
                // The state byte is read to reach the type after it and is not used: a sheet is
                // listed whatever its state, while types other than worksheets are left out.
                if (!f.u32(offset) || !f.u8(state) || !f.u8(type) ||
                    !readString(f, xls.biff5, text, false, false, name))
                    failure = "cut short";
                else if (type == kWorksheetType) sheets.emplace_back(std::move(name), offset);
                break;
            }
            case kSst:
                // Consumes the CONTINUE records too, so the loop goes on behind them. `why`
                // already names the record, which is why the shared failure path below is not
                // used.
                if (!readSharedStrings(records, r, book, why)) {
                    message = where + why;
                    return false;
                }
                break;
        }
        if (!failure.empty()) {
            message = where + at(r.type, r.offset) + ": " + failure;
            return false;
        }
        // An unknown code page is refused as soon as it is met, so no later record is converted
        // with it.
        if (r.type == kCodePage && !CodePageText(xls.codePage).known()) {
            message = where + at(r.type, r.offset) + ": code page " +
                      std::to_string(xls.codePage) + " is not known";
            return false;
        }
    }
    // next() returns false both at the end and for a damaged record; a filled `why` tells the
    // second case from the first.
    if (!why.empty()) {
        message = where + why;
        return false;
    }
    if (!ended) {
        message = where + "the workbook's globals end without an EOF record";
        return false;
    }
    for (auto &s : sheets) {
        // The two lists grow together, so one index gives a sheet and its offset; readXlsSheet
        // relies on this.
        book.sheets.push_back(SheetEntry{std::move(s.first), xls.stream.name});
        xls.sheetOffsets.push_back(s.second);
    }
    return true;
}

namespace {

// One sheet's records, from its BOF to its EOF, into the batcher.  Each step returns false when
// reading stops: a fault (with its message), the end of the range, or a failed output.
class SheetRecords {
public:
    // `start` must be the offset just after the sheet's BOF, since read() counts that BOF as
    // already open.
    SheetRecords(const XlsBook &xls, const Workbook &book, const SheetReadOptions &options,
                 BatchSink &sink, size_t start)
        : xls_(xls), book_(book), where_(xls.stream.name + " stream: "),
          records_(xls.stream.bytes, start), batcher_(options, sink),
          codePage_(xls.codePage) {}

    // Reads the records after the sheet's BOF; false with `message` (empty when the output
    // failed).
    bool read(Progress &progress, std::string &message) {
        // Progress is told of differences between record offsets, so headers and skipped records
        // count as well.
        size_t reported = records_.offset();
        int depth = 1;  // embedded substreams (charts) have BOF and EOF records of their own
        std::string why;
        bool going = true;
        while (going && records_.next(r_, why)) {
            if (r_.offset - reported >= kProgressBytes) {
                progress.advance(r_.offset - reported);
                reported = r_.offset;
            }
            // The sheet's own EOF brings the depth from 1 to 0 and ends the loop. A chart's BOF
            // and EOF take it to 2 and back, and its records in between are passed over. The EOF
            // that returns to 1 still reaches record(), which ignores it.
            if (r_.type == kBof) ++depth;
            else if (r_.type == kEof && --depth == 0) break;
            else if (depth == 1) going = record();
        }
        // Tested before anything else, because an empty message is the sign of a failed output.
        if (outputFailed_) {
            message.clear();
            return false;
        }
        // When record() stopped without a message, the end of the requested range was reached.
        // That is a success, and the batcher still has to be finished below.
        if (!message_.empty() || (going && !why.empty())) {
            message = where_ + (message_.empty() ? why : message_);
            return false;
        }
        if (!batcher_.finish()) {
            message.clear();
            return false;
        }
        return true;
    }

private:
    const XlsBook &xls_;
    const Workbook &book_;
    const std::string where_;
    Records records_;
    Record r_;
    CellBatcher batcher_;
    CodePageText codePage_;
    std::string message_, why_, text_;
    bool outputFailed_ = false;
    // A formula whose string result is in the STRING record after it.
    bool pending_ = false;
    // Kept from the FORMULA record, as the STRING record that follows has no row, column or style.
    uint32_t pendingRow_ = 0, pendingColumn_ = 0, pendingStyle_ = 0;

    // Returns false so that callers can pass the failure on in one statement. It names the record
    // in r_, which for a formula's text is the STRING record.
    bool fail(uint32_t row, uint32_t column, const std::string &what) {
        message_ = at(r_.type, r_.offset) + ", cell " + cellReference(row, column) + ": " + what;
        return false;
    }
    // Turns the batcher's answer into whether to go on. Three answers stop the reading, and read()
    // tells them apart afterwards: Failed leaves a message, OutputFailed sets a flag, and Done
    // leaves neither.
    bool handed(CellBatcher::Step step, uint32_t row, uint32_t column) {
        switch (step) {
            case CellBatcher::Step::Go: return true;
            case CellBatcher::Step::Done: return false;
            case CellBatcher::Step::Failed: return fail(row, column, why_);
            case CellBatcher::Step::OutputFailed: outputFailed_ = true; return false;
        }
        return false;
    }
    bool number(uint32_t row, uint32_t column, uint32_t style, double value) {
        // Eight bytes from the file can spell an infinity or a NaN, and those are refused before
        // they reach the batcher.
        if (!isFinite(value)) return fail(row, column, "a number no cell holds");
        return handed(batcher_.number(row, column, style, value, why_), row, column);
    }
    bool boolean(uint32_t row, uint32_t column, uint32_t style, uint8_t value) {
        if (value > 1) return fail(row, column, "a boolean " + std::to_string(value));
        return handed(batcher_.cell(row, column, style, CellKind::Boolean, value, 0, "", 0, why_),
                      row, column);
    }
    // The code must be one that errorText() has a text for; the cell is handed on as that text,
    // not as the number.
    bool error(uint32_t row, uint32_t column, uint32_t style, uint8_t code) {
        const char *e = errorText(code);
        if (!e) return fail(row, column, "an error code " + std::to_string(code));
        return handed(batcher_.cell(row, column, style, CellKind::Error, 0, 0, e, std::strlen(e),
                                    why_),
                      row, column);
    }
    // Takes its content from text_, which the caller must have filled; the next text read replaces
    // it.
    bool text(uint32_t row, uint32_t column, uint32_t style) {
        return handed(batcher_.cell(row, column, style, CellKind::Text, 0, 0, text_.data(),
                                    text_.size(), why_),
                      row, column);
    }

    static bool isCell(uint16_t type) {
        switch (type) {
            case kFormula: case kNumber: case kRk: case kLabel: case kLabelSst: case kBoolErr:
            case kMulRk: case kRString: return true;
        }
        return false;
    }

    bool record() {
        // A string result that never came is shown as nothing, as a formula not computed.
        if (pending_ && (isCell(r_.type) || r_.type == kBlank || r_.type == kMulBlank))
            pending_ = false;
        if (r_.type == kDimension) {
            // BIFF8 has two 4-byte row numbers and the first column before this field, 4 + 4 + 2 =
            // 10. BIFF5 has 2-byte rows, 2 + 2 + 2 = 6. One past the last column counted from 0 is
            // the last column counted from 1, so no adjustment is needed.
            size_t lastColumn = xls_.biff5 ? 6 : 10;  // (one past the last) after the rows
            if (r_.size >= lastColumn + 2) batcher_.setLastColumn(le16(r_.data + lastColumn));
            return true;
        }
        if (r_.type == kString) return formulaString();
        if (!isCell(r_.type)) return true;  // blanks, rows and everything not shown
        if (r_.size < kCellHeaderBytes) {
            message_ = at(r_.type, r_.offset) + ": cut short";
            return false;
        }
        // Rows and columns are stored from 0 and used from 1 here, so stored row 0 and column 2
        // are cell C1.
        uint32_t row = uint32_t(le16(r_.data)) + 1, column = uint32_t(le16(r_.data + 2)) + 1;
        uint32_t style = le16(r_.data + 4);
        const unsigned char *v = r_.data + kCellHeaderBytes;
        size_t left = r_.size - kCellHeaderBytes;
        switch (r_.type) {
            case kNumber:
                return left < 8 ? fail(row, column, "cut short")
                                : number(row, column, style, leDouble(v));
            case kRk:
                return left < 4 ? fail(row, column, "cut short")
                                : number(row, column, style, rkValue(le32(v)));
            case kMulRk: return mulRk(row, column);
            case kLabelSst: {
                if (left < 4) return fail(row, column, "cut short");
                uint32_t i = le32(v);
                // The index must be checked against the strings actually read, as the table may
                // hold fewer than its header claims.
                if (i >= book_.strings.count())
                    return fail(row, column, "shared string " + std::to_string(i) + " of " +
                                                 std::to_string(book_.strings.count()));
                return handed(batcher_.cell(row, column, style, CellKind::SharedString, 0, i, "",
                                            0, why_),
                              row, column);
            }
            case kLabel:
            case kRString: {
                // A view of the same record without the cell header, so the string starts at its
                // count. The runs after an RSTRING's text stay unread.
                Record rest = r_;
                rest.data = v;
                rest.size = left;
                Continued f(rest);
                text_.clear();
                if (!readString(f, xls_.biff5, codePage_, true, false, text_))
                    return fail(row, column, "a text cut short");
                return text(row, column, style);
            }
            case kBoolErr:
                if (left < 2) return fail(row, column, "cut short");
                // The second byte says what the first one is: 0 for a boolean, anything else for
                // an error code.
                return v[1] ? error(row, column, style, v[0])
                            : boolean(row, column, style, v[0]);
            case kFormula: return formula(row, column, style, v, left);
        }
        return true;
    }

    // Column, then (style, RK) for each cell, then the last column.
    bool mulRk(uint32_t row, uint32_t column) {
        // The fixed part is row and first column (4 bytes) and last column (2). A record of 24
        // bytes thus holds (24 - 6) / 6 = 3 cells.
        constexpr size_t kEach = 6, kFixed = 6;
        size_t n = r_.size >= kFixed ? (r_.size - kFixed) / kEach : 0;
        // Testing n first keeps the subtraction from wrapping. With 3 cells from column 3 the
        // stored last column must be 4, as 4 + 1 equals 3 + 3 - 1; a mismatch is refused before a
        // cell is handed on.
        if (n == 0 || (r_.size - kFixed) % kEach ||
            le16(r_.data + r_.size - 2) + 1u != column + n - 1)
            return fail(row, column, "a MULRK whose cells and columns do not agree");
        for (size_t i = 0; i < n; ++i) {
            const unsigned char *e = r_.data + 4 + i * kEach;
            if (!number(row, column + uint32_t(i), le16(e), rkValue(le32(e + 2)))) return false;
        }
        return true;
    }

    // The cached value (8 bytes), flags, and the formula, which is not read.
    bool formula(uint32_t row, uint32_t column, uint32_t style, const unsigned char *v,
                 size_t left) {
        if (left < 8) return fail(row, column, "cut short");
        // With these two bytes all ones the value would be a NaN as a double, so the pattern
        // cannot collide with a real number.
        if (le16(v + 6) != kFormulaNotNumber) return number(row, column, style, leDouble(v));
        switch (v[0]) {
            case kResultString:
                // Nothing is handed on yet. The text comes in a later STRING record, and record()
                // drops the wait if another cell comes first, so cells keep their order.
                pending_ = true;
                pendingRow_ = row;
                pendingColumn_ = column;
                pendingStyle_ = style;
                return true;
            case kResultBoolean: return boolean(row, column, style, v[2]);
            case kResultError: return error(row, column, style, v[2]);
            // An empty result is handed on as a text of length 0, so the cell still reaches the
            // batcher.
            case kResultEmpty: text_.clear(); return text(row, column, style);
        }
        return fail(row, column, "a formula result of type " + std::to_string(v[0]));
    }

    bool formulaString() {
        // A STRING record that no formula waits for is ignored.
        if (!pending_) return true;
        pending_ = false;
        Continued f(r_);
        // A long result may go on in CONTINUE records, which are taken from the same reader as the
        // sheet's cells. A fault there goes into message_ directly, where read() finds it.
        if (!f.gather(records_, message_)) return false;
        text_.clear();
        if (!readString(f, xls_.biff5, codePage_, true, false, text_))
            return fail(pendingRow_, pendingColumn_, "a formula's string result cut short");
        return text(pendingRow_, pendingColumn_, pendingStyle_);
    }
};

}  // namespace

bool readXlsSheet(const XlsBook &xls, const SheetEntry &sheet, const Workbook &book,
                  const SheetReadOptions &options, BatchSink &sink, std::string &message) {
    const std::string where = xls.stream.name + " stream: ";
    // The sheet is one of book.sheets; a copy of one is found by its name.
    size_t index = 0;
    while (index < book.sheets.size() && &book.sheets[index] != &sheet) ++index;
    // Identity is tried before the name, so an entry of the list itself is found exactly even when
    // two sheets share a name.
    if (index == book.sheets.size()) {
        index = 0;
        while (index < book.sheets.size() && book.sheets[index].name != sheet.name) ++index;
    }
    // Also catches a name found nowhere, since the index is then the number of sheets, which is
    // past the last offset.
    if (index >= xls.sheetOffsets.size()) {
        message = where + "sheet \"" + printable(sheet.name) + "\" is not in this workbook";
        return false;
    }
    const size_t start = xls.sheetOffsets[index];
    Records records(xls.stream.bytes, start);
    Record bof;
    std::string why;
    uint16_t substream = 0;
    // The offset was stored unchecked, so this is where one that points outside the stream or at
    // another kind of record is refused.
    if (!records.next(bof, why) || !bofVersion(bof, &substream) ||
        substream != kWorksheetSubstream) {
        message = where + "sheet \"" + printable(sheet.name) +
                  "\": no worksheet's BOF record at offset " + std::to_string(start);
        return false;
    }
    // Built after the BOF was found, which proves that `start` lies inside the stream and the
    // subtraction cannot wrap. The total runs to the stream's end, as the sheet's own length is
    // not known.
    Progress progress(printable(sheet.name), xls.stream.bytes.size() - start);
    // records.offset() is now just behind the BOF, which is where SheetRecords has to start.
    SheetRecords reader(xls, book, options, sink, records.offset());
    return reader.read(progress, message);
}

}  // namespace qvsheet
