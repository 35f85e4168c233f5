// A sheet's rows and cells as the XML parser meets them, into batches of whole rows.  The whole
// sheet is read by one handler (the serial reader); in the segmented reader one handler reads
// the sheet's frame (what comes before the first cut and after the last) and one each run of
// rows between cuts, which then leaves to the ordering stage what crosses runs (see
// sheet_order.h).
#ifndef QV_QVSHEET_SHEET_HANDLER_H
#define QV_QVSHEET_SHEET_HANDLER_H

#include <cstdint>
#include <memory>
#include <string>

#include "batch.h"
#include "sheet_reader.h"
#include "xml_reader.h"

namespace qvsheet {

class SheetHandler : public XmlHandler {
public:
    // `inSheetData`: the bytes start inside sheetData, at a row (a run of rows).  Such a
    // handler's rows carry the widest record of its run so far in `fields`; the ordering stage
    // widens them to the sheet's running width.
    SheetHandler(const Workbook &book, const SheetReadOptions &options, BatchSink &sink,
                 bool inSheetData = false);

    // Hands on the last rows; false when the output failed.
    bool flush();
    bool outputFailed() const { return outputFailed_; }

    // The first row met (0: none yet), the row last met, the last row handed on (a row with a
    // value), and the fields of records so far.
    uint32_t firstRow() const { return firstRow_; }
    uint32_t rowSeen() const { return row_; }
    uint32_t lastRow() const { return lastRow_; }
    uint32_t width() const { return width_; }
    // Goes on after other handlers read the rows between: the state they left.
    void resume(uint32_t rowSeen, uint32_t lastRow, uint32_t width);

    void start(const char *name, const char **attributes) override;
    void end(const char *name) override;
    void text(const char *s, int n) override;
    void outOfMemory() override;

private:
    const Workbook &book_;
    const SheetReadOptions &o_;
    BatchSink &sink_;
    std::unique_ptr<Batch> batch_;
    uint64_t sequence_ = 0;
    bool outputFailed_ = false;

    bool inData_ = false, inRow_ = false, inCell_ = false, inValue_ = false, inInline_ = false;
    bool inText_ = false, haveValue_ = false;
    int phonetic_ = 0;
    uint32_t firstRow_ = 0;
    uint32_t row_ = 0, lastRow_ = 0;  // lastRow_: the last row handed on
    uint32_t column_ = 0, lastColumn_ = 0;
    uint32_t width_ = 0;
    uint32_t rowStartCell_ = 0;
    uint32_t style_ = 0;
    char type_[12];
    std::string value_, inlineText_;

    void startBatch();
    bool submit();
    void readDimension(const char **attributes);
    void startRow(const char **attributes);
    void endRow();
    void startCell(const char **attributes);
    bool keep(uint32_t column) const;
    uint32_t addText(const char *data, size_t size);
    void pushCell(CellKind kind, double number, uint32_t index, const std::string *text);
    std::string here() const;
    void endCell();
    void trim();
    void numberCell();
    void sharedStringCell();
    void dateCell();
};

}  // namespace qvsheet

#endif
