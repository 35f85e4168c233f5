/*
 * Chooses between the segmented reader, the default, and a single parser that feeds one handler
 * with the whole sheet part.
 */
#include "sheet_reader.h"

#include "progress.h"
#include "segmented_reader.h"
#include "sheet_handler.h"
#include "xml_reader.h"

namespace qvsheet {

bool readSheet(const Archive &archive, const SheetEntry &sheet, const Workbook &book,
               const SheetReadOptions &options, BatchSink &sink, std::string &message) {
    if (!options.oneParser)
        return readSheetSegmented(archive, sheet, book, options, sink, message);
    SheetHandler handler(book, options, sink);
    Progress progress(printable(sheet.name), archive.declaredSize(sheet.part));
    bool ok = parsePart(archive, sheet.part, handler, message, &progress);
    // Checked before `ok`, since a failed output must be reported with an empty message, whatever
    // parsePart left in it.
    if (handler.outputFailed()) {
        message.clear();
        return false;
    }
    if (!ok) return false;
    if (!handler.flush()) {
        message.clear();
        return false;
    }
    return true;
}

}  // namespace qvsheet
