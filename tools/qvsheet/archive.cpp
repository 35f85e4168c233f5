#include "archive.h"

#include <zip.h>

#include <vector>

namespace qvsheet {

namespace {

// Inflated bytes handed to the sink at a time: large enough that the XML parser's per-call cost
// vanishes, small enough to stay in the cache.
constexpr size_t kChunkBytes = 256 * 1024;

std::string zipMessage(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string tooLarge(uint64_t limit) {
    return "inflates to more than " + std::to_string(limit) +
           " bytes (a zip bomb, or a larger --max-part-size is needed)";
}

}  // namespace

Archive::~Archive() {
    if (zip_) zip_discard(zip_);
}

bool Archive::open(const std::string &path, uint64_t maxPartBytes, std::string &message) {
    maxPartBytes_ = maxPartBytes;
    int code = 0;
    zip_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    return opened(code, message);
}

bool Archive::openMemory(const void *data, size_t size, uint64_t maxPartBytes,
                         std::string &message) {
    maxPartBytes_ = maxPartBytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(data, size, 0, &error);
    if (source) {
        zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!zip_) zip_source_free(source);  // the archive owns it only once open
    }
    int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    return opened(code, message);
}

bool Archive::opened(int code, std::string &message) {
    if (zip_) return true;
    switch (code) {
        case ZIP_ER_NOENT: message = "no such file"; break;
        case ZIP_ER_OPEN:
        case ZIP_ER_READ: message = "cannot be read: " + zipMessage(code); break;
        case ZIP_ER_NOZIP: message = "not a zip archive (an .xlsx workbook is one), or a truncated one"; break;
        default: message = "a damaged zip archive: " + zipMessage(code); break;
    }
    return false;
}

bool Archive::has(const std::string &part) const {
    return zip_name_locate(zip_, part.c_str(), 0) >= 0;
}

uint64_t Archive::declaredSize(const std::string &part) const {
    zip_stat_t st;
    if (zip_stat(zip_, part.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return 0;
    return st.size;
}

bool Archive::read(const std::string &part, ByteSink &sink, std::string &message) const {
    zip_int64_t index = zip_name_locate(zip_, part.c_str(), 0);
    if (index < 0) {
        message = "is not in the file";
        return false;
    }
    zip_stat_t st;
    if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > maxPartBytes_) {
        message = tooLarge(maxPartBytes_);
        return false;
    }
    zip_file_t *file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
    if (!file) {
        message = std::string("cannot be opened: ") + zip_strerror(zip_);
        return false;
    }
    std::vector<char> buffer(kChunkBytes);
    uint64_t total = 0;
    bool ok = true;
    for (;;) {
        zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) {
            message = std::string("damaged: ") + zip_file_strerror(file);
            ok = false;
            break;
        }
        if (n == 0) break;
        total += uint64_t(n);
        if (total > maxPartBytes_) {
            message = tooLarge(maxPartBytes_);
            ok = false;
            break;
        }
        if (!sink.bytes(buffer.data(), size_t(n))) {
            message.clear();
            ok = false;
            break;
        }
    }
    zip_fclose(file);
    return ok;
}

}  // namespace qvsheet
