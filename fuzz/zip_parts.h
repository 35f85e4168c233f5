// What the fuzz targets of the zipped workbooks (.xlsx, .xlsb) share: an input that starts like
// a zip file is read as one, any other is cut into parts that are packed into a zip here, so
// that mutations reach the parts' readers instead of stopping at the archive's checksums.
#ifndef QV_FUZZ_ZIP_PARTS_H
#define QV_FUZZ_ZIP_PARTS_H

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvfuzz {

// Whether the input starts like a zip file ("PK"), to be read as it is.
inline bool isZipFile(const uint8_t *data, size_t size) {
    return size >= 2 && data[0] == 'P' && data[1] == 'K';
}

struct ZipPart {
    const char *name;
    const void *data;
    size_t size;
    bool stored = true;  // uncompressed, so that the input's bytes stand in the file as they are
};

// The parts as a zip file in memory (a part libzip refuses is left out); empty when libzip
// could not make one.
inline std::vector<char> packZip(const std::vector<ZipPart> &parts) {
    std::vector<char> file;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer) return file;
    zip_source_keep(buffer);  // it outlives the archive written into it
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    if (archive) {
        for (const ZipPart &part : parts) {
            zip_source_t *s = zip_source_buffer(archive, part.data, part.size, 0);
            zip_int64_t index = s ? zip_file_add(archive, part.name, s, ZIP_FL_OVERWRITE) : -1;
            if (index < 0) {
                zip_source_free(s);
                continue;
            }
            if (part.stored)
                zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        if (zip_close(archive) != 0) zip_discard(archive);
    }
    zip_stat_t st;
    if (zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        zip_source_open(buffer) == 0) {
        file.resize(st.size);
        if (zip_source_read(buffer, file.data(), st.size) != zip_int64_t(st.size)) file.clear();
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return file;
}

}  // namespace qvfuzz

#endif
