// The workbook's zip archive, read through libzip: libzip is the zip reader Debian ships for both
// targets with a plain C interface, reads the central directory once and streams each part
// through zlib, so a part is never held whole.  A deflated part's compressed bytes are taken
// from libzip and inflated here (raw_inflater.h), in larger pieces, with its checksum checked
// (by libdeflate's fast checksum) as libzip checks it; a fault is read through libzip for its
// message.  Every part is bounded: one that claims to, or does, inflate past the limit is
// refused (a zip bomb), whatever its central directory says.
#ifndef QV_QVSHEET_ARCHIVE_H
#define QV_QVSHEET_ARCHIVE_H

#include <cstddef>
#include <cstdint>
#include <string>

struct zip;

namespace qvsheet {

// Receives a part's bytes chunk by chunk; returns false to stop reading (its own failure).
class ByteSink {
public:
    virtual bool bytes(const char *data, size_t size) = 0;

protected:
    ~ByteSink() = default;
};

class Archive {
public:
    Archive() = default;
    ~Archive();
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    // Opens the file; false with a message that says why it is not a readable zip archive.
    bool open(const std::string &path, uint64_t maxPartBytes, std::string &message);
    // The same over a file's bytes in memory, which must outlive the archive (the fuzz target's).
    bool openMemory(const void *data, size_t size, uint64_t maxPartBytes, std::string &message);
    bool has(const std::string &part) const;
    // The part's size as the central directory declares it (0 when unknown).
    uint64_t declaredSize(const std::string &part) const;

    // Streams the part's inflated bytes into the sink.  False with a message (without the
    // part's name) when the part is missing, damaged, too large, or the sink stopped (then the
    // message is empty: the sink has its own).
    bool read(const std::string &part, ByteSink &sink, std::string &message) const;

private:
    zip *zip_ = nullptr;
    uint64_t maxPartBytes_ = 0;

    bool opened(int code, std::string &message);
};

}  // namespace qvsheet

#endif
