#include "xlsb_reader.h"

#include <cstring>
#include <functional>

#include "binary_records.h"
#include "cell_batcher.h"
#include "progress.h"
#include "relationships.h"

namespace qvsheet {

namespace {

// Record types of the parts read here.
enum : uint32_t {
    kRowHeader = 0,
    kCellBlank = 1,
    kCellRk = 2,
    kCellError = 3,
    kCellBool = 4,
    kCellReal = 5,
    kCellString = 6,
    kCellSharedString = 7,
    kFormulaString = 8,
    kFormulaNumber = 9,
    kFormulaBool = 10,
    kFormulaError = 11,
    kStringItem = 19,
    kCellRichString = 62,
    kFormat = 44,
    kCellStyle = 47,
    kSheetData = 145,
    kSheetDataEnd = 146,
    kDimension = 148,
    kWorkbookProperties = 153,
    kSheet = 156,
    kCellStyles = 617,
    kCellStylesEnd = 618,
};

// No record of these parts comes near this (a string item is at most 32,767 characters and
// their runs); a larger one is refused before it is buffered.
constexpr uint32_t kMaxRecordBytes = 16u << 20;
// A cell's style is the low 24 bits of the word after its column (flags above).
constexpr uint32_t kStyleMask = 0xFFFFFF;
constexpr uint32_t k1904Flag = 1;
constexpr uint32_t kNullString = 0xFFFFFFFF;
constexpr uint32_t kMaxFormatId = 1u << 20;

// The fields of one record's data, every read checked against its end.
class Fields {
public:
    Fields(const unsigned char *data, size_t size) : p_(data), end_(data + size) {}
    bool u8(uint8_t &v) { return take(1) && (v = p_[-1], true); }
    bool u16(uint16_t &v) { return take(2) && (v = le16(p_ - 2), true); }
    bool u32(uint32_t &v) { return take(4) && (v = le32(p_ - 4), true); }
    bool real(double &v) { return take(8) && (v = leDouble(p_ - 8), true); }
    bool skip(size_t n) { return take(n); }
    // A string of a 4-byte count of UTF-16 units; `null` accepts the count that means none.
    bool wide(std::string &out, bool null = false) {
        uint32_t n;
        if (!u32(n)) return false;
        if (null && n == kNullString) return true;
        if (n > size_t(end_ - p_) / 2) return false;
        appendUtf16(out, p_, n);
        p_ += 2 * size_t(n);
        return true;
    }

private:
    const unsigned char *p_, *end_;
    bool take(size_t n) {
        if (size_t(end_ - p_) < n) return false;
        p_ += n;
        return true;
    }
};

// What a part's records mean to a reader: returns false to stop (a failure, with a message
// without the part's name, or the end of what is wanted, with none).
using RecordHandler = std::function<bool(uint32_t type, const unsigned char *data, uint32_t size,
                                         uint64_t offset, std::string &message)>;

// Cuts a part's bytes into records as they inflate; a record split between chunks waits in the
// buffer for the rest.
class RecordStream : public ByteSink {
public:
    RecordStream(RecordHandler handler, Progress *progress)
        : handler_(std::move(handler)), progress_(progress) {}
    std::string message;
    bool stopped = false;  // the handler stopped (failed when `message` is set)

    bool bytes(const char *data, size_t size) override {
        if (progress_) progress_->advance(size);
        const unsigned char *p = reinterpret_cast<const unsigned char *>(data);
        if (buffer_.empty()) {
            size_t used = records(p, size);
            if (stopped || !message.empty()) return false;
            buffer_.append(data + used, size - used);
            return true;
        }
        buffer_.append(data, size);
        size_t used = records(reinterpret_cast<const unsigned char *>(buffer_.data()),
                              buffer_.size());
        buffer_.erase(0, used);
        return !stopped && message.empty();
    }
    // After the last byte: a record cut short is a fault.
    bool end() {
        if (!buffer_.empty() && message.empty())
            message = "record at offset " + std::to_string(offset_) + ": cut short by the end";
        return message.empty();
    }

private:
    RecordHandler handler_;
    Progress *progress_;
    std::string buffer_;
    uint64_t offset_ = 0;  // of the next record in the part

    // Hands on the whole records at p; returns the bytes they took.
    size_t records(const unsigned char *p, size_t size) {
        size_t at = 0;
        while (!stopped && message.empty()) {
            uint32_t type = 0, length = 0;
            size_t i = at;
            // The type: one or two bytes.
            if (i >= size) break;
            type = p[i] & 0x7F;
            if (p[i++] & 0x80) {
                if (i >= size) break;
                if (p[i] & 0x80) {
                    message = "record at offset " + std::to_string(offset_) +
                              ": a record type longer than two bytes";
                    break;
                }
                type |= uint32_t(p[i++]) << 7;
            }
            bool whole = false;
            for (int k = 0; k < 4; ++k) {
                if (i >= size) break;
                length |= uint32_t(p[i] & 0x7F) << (7 * k);
                if (!(p[i++] & 0x80)) {
                    whole = true;
                    break;
                }
                if (k == 3) {
                    message = "record at offset " + std::to_string(offset_) +
                              ": a record size longer than four bytes";
                }
            }
            if (!whole) break;
            if (length > kMaxRecordBytes) {
                message = "record " + std::to_string(type) + " at offset " +
                          std::to_string(offset_) + ": " + std::to_string(length) +
                          " bytes, more than any record holds";
                break;
            }
            if (size - i < length) break;
            if (!handler_(type, p + i, length, offset_, message)) stopped = true;
            offset_ += i + length - at;
            at = i + length;
        }
        return at;
    }
};

// Streams the part's records through the handler; false with a message that names the part.
bool readRecords(const Archive &archive, const std::string &part, RecordHandler handler,
                 std::string &message, Progress *progress = nullptr) {
    RecordStream stream(std::move(handler), progress);
    std::string readFailure;
    bool read = archive.read(part, stream, readFailure);
    if (!stream.message.empty()) {
        message = part + ": " + stream.message;
        return false;
    }
    if (!read && !stream.stopped) {
        message = part + ": " + readFailure;
        return false;
    }
    if (stream.stopped) return true;
    if (!stream.end()) {
        message = part + ": " + stream.message;
        return false;
    }
    return true;
}

std::string at(uint32_t type, uint64_t offset) {
    return "record " + std::to_string(type) + " at offset " + std::to_string(offset);
}

bool readStyles(const Archive &archive, const std::string &part, Workbook &book,
                std::string &message) {
    bool inCellStyles = false;
    return readRecords(archive, part, [&](uint32_t type, const unsigned char *data, uint32_t size,
                                          uint64_t offset, std::string &why) {
        Fields f(data, size);
        if (type == kFormat) {
            uint16_t id;
            std::string code;
            if (!f.u16(id) || !f.wide(code)) {
                why = at(type, offset) + ": a number format cut short";
                return false;
            }
            book.customFormats[id] = code;
        } else if (type == kCellStyles) {
            inCellStyles = true;
        } else if (type == kCellStylesEnd) {
            inCellStyles = false;
        } else if (type == kCellStyle && inCellStyles) {
            uint16_t parent, format;
            if (!f.u16(parent) || !f.u16(format)) {
                why = at(type, offset) + ": a cell style cut short";
                return false;
            }
            if (book.styleFormats.size() >= kMaxFormatId) {
                why = at(type, offset) + ": more cell styles than any workbook has";
                return false;
            }
            book.styleFormats.push_back(format);
        }
        return true;
    }, message);
}

bool readSharedStrings(const Archive &archive, const std::string &part, SharedStrings &strings,
                       std::string &message) {
    return readRecords(archive, part, [&](uint32_t type, const unsigned char *data, uint32_t size,
                                          uint64_t offset, std::string &why) {
        if (type != kStringItem) return true;
        Fields f(data, size);
        uint8_t flags;
        // The text only: rich text runs and phonetic runs follow it.
        if (!f.u8(flags) || !f.wide(strings.texts())) {
            why = at(type, offset) + ": shared string " + std::to_string(strings.count()) +
                  " cut short";
            return false;
        }
        strings.endString();
        return true;
    }, message);
}

}  // namespace

bool readXlsbWorkbook(const Archive &archive, Workbook &book, std::string &message) {
    struct Sheet {
        std::string name, relationship;
    };
    std::vector<Sheet> sheets;
    bool ok = readRecords(archive, kXlsbWorkbookPart, [&](uint32_t type, const unsigned char *data,
                                                          uint32_t size, uint64_t offset,
                                                          std::string &why) {
        Fields f(data, size);
        if (type == kWorkbookProperties) {
            uint32_t flags;
            if (!f.u32(flags)) {
                why = at(type, offset) + ": workbook properties cut short";
                return false;
            }
            book.date1904 = (flags & k1904Flag) != 0;
        } else if (type == kSheet) {
            Sheet s;
            uint32_t state, tab;
            if (!f.u32(state) || !f.u32(tab) || !f.wide(s.relationship, true) || !f.wide(s.name)) {
                why = at(type, offset) + ": a sheet cut short";
                return false;
            }
            sheets.push_back(std::move(s));
        }
        return true;
    }, message);
    if (!ok) return false;

    Relationships rels;
    if (!readRelationships(archive, kXlsbWorkbookPart, rels, message)) return false;
    for (const Sheet &s : sheets) {
        auto r = rels.find(s.relationship);
        // Chart sheets and dialog sheets have no cells to show.
        if (r == rels.end() || !r->second.is(kWorksheet)) continue;
        if (r->second.target.empty()) {
            message = std::string(kXlsbWorkbookPart) + ": sheet \"" + printable(s.name) +
                      "\" points outside the file";
            return false;
        }
        book.sheets.push_back(SheetEntry{s.name, r->second.target});
    }
    std::string styles = "xl/styles.bin", strings = "xl/sharedStrings.bin";
    for (const auto &r : rels) {
        if (r.second.is(kStyles)) styles = r.second.target;
        if (r.second.is(kSharedStrings)) strings = r.second.target;
    }
    if (archive.has(styles) && !readStyles(archive, styles, book, message)) return false;
    if (archive.has(strings) && !readSharedStrings(archive, strings, book.strings, message))
        return false;
    return true;
}

bool readXlsbSheet(const Archive &archive, const SheetEntry &sheet, const Workbook &book,
                   const SheetReadOptions &options, BatchSink &sink, std::string &message) {
    CellBatcher batcher(options, sink);
    bool outputFailed = false;
    uint32_t row = 0;  // 1-based; 0 before the first row header
    std::string text;
    Progress progress(printable(sheet.name), archive.declaredSize(sheet.part));
    bool ok = readRecords(archive, sheet.part, [&](uint32_t type, const unsigned char *data,
                                                   uint32_t size, uint64_t offset,
                                                   std::string &why) {
        Fields f(data, size);
        if (type == kRowHeader) {
            uint32_t rw;
            if (!f.u32(rw)) {
                why = at(type, offset) + ": a row header cut short";
                return false;
            }
            if (rw >= kMaxRows) {
                why = at(type, offset) + ": a row after the last row (1048576)";
                return false;
            }
            row = rw + 1;
            return true;
        }
        if (type == kDimension) {
            uint32_t firstRow, lastRow, firstColumn, lastColumn;
            if (f.u32(firstRow) && f.u32(lastRow) && f.u32(firstColumn) && f.u32(lastColumn))
                batcher.setLastColumn(lastColumn + 1);
            return true;
        }
        if (type == kSheetDataEnd) return false;  // nothing after the cells is shown
        if ((type > kFormulaError && type != kCellRichString) || type == kCellBlank)
            return true;  // blanks show nothing

        uint32_t column, style;
        if (!f.u32(column) || !f.u32(style)) {
            why = at(type, offset) + ": a cell cut short";
            return false;
        }
        // Columns beyond XFD are the batcher's to refuse; this keeps the reference short.
        uint32_t shown = column < kMaxColumns ? column + 1 : kMaxColumns + 1;
        // Where a fault is, for its message (made only then).
        auto here = [&] { return at(type, offset) + ", cell " + cellReference(row, shown); };
        if (!row) {
            why = at(type, offset) + ": a cell before the first row";
            return false;
        }
        style &= kStyleMask;
        CellBatcher::Step step = CellBatcher::Step::Go;
        double number;
        uint8_t byte;
        uint32_t value;
        bool whole = true;
        switch (type) {
            case kCellRk:
                whole = f.u32(value);
                if (whole) step = batcher.number(row, shown, style, rkValue(value), why);
                break;
            case kCellReal:
            case kFormulaNumber:
                whole = f.real(number);
                if (whole && !isFinite(number)) {
                    why = here() + ": a number no cell holds";
                    return false;
                }
                if (whole) step = batcher.number(row, shown, style, number, why);
                break;
            case kCellBool:
            case kFormulaBool:
                whole = f.u8(byte);
                if (whole && byte > 1) {
                    why = here() + ": a boolean " + std::to_string(byte);
                    return false;
                }
                if (whole)
                    step = batcher.cell(row, shown, style, CellKind::Boolean, byte, 0, "", 0, why);
                break;
            case kCellError:
            case kFormulaError: {
                whole = f.u8(byte);
                const char *error = whole ? errorText(byte) : nullptr;
                if (whole && !error) {
                    why = here() + ": an error code " + std::to_string(byte);
                    return false;
                }
                if (whole)
                    step = batcher.cell(row, shown, style, CellKind::Error, 0, 0, error,
                                        std::strlen(error), why);
                break;
            }
            case kCellString:
            case kFormulaString:
                text.clear();
                whole = f.wide(text);
                if (whole)
                    step = batcher.cell(row, shown, style, CellKind::Text, 0, 0, text.data(),
                                        text.size(), why);
                break;
            case kCellRichString:
                // A flags byte (rich text runs, phonetic text) before the text; the runs and
                // the phonetic text after it change only how the text looks.
                text.clear();
                whole = f.u8(byte) && f.wide(text);
                if (whole)
                    step = batcher.cell(row, shown, style, CellKind::Text, 0, 0, text.data(),
                                        text.size(), why);
                break;
            case kCellSharedString:
                whole = f.u32(value);
                if (whole && value >= book.strings.count()) {
                    why = here() + ": shared string " + std::to_string(value) + " of " +
                          std::to_string(book.strings.count());
                    return false;
                }
                if (whole)
                    step = batcher.cell(row, shown, style, CellKind::SharedString, 0, value, "",
                                        0, why);
                break;
        }
        if (!whole) {
            why = here() + ": a value cut short";
            return false;
        }
        switch (step) {
            case CellBatcher::Step::Go: return true;
            case CellBatcher::Step::Done: return false;
            case CellBatcher::Step::Failed: why = here() + ": " + why; return false;
            case CellBatcher::Step::OutputFailed: outputFailed = true; return false;
        }
        return true;
    }, message, &progress);
    if (outputFailed) {
        message.clear();
        return false;
    }
    if (!ok) return false;
    if (!batcher.finish()) {
        message.clear();
        return false;
    }
    return true;
}

}  // namespace qvsheet
