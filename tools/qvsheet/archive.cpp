#include "archive.h"

#include <sys/stat.h>
#include <libdeflate.h>
#include <zip.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "raw_inflater.h"

namespace qvsheet {

namespace {

// Inflated bytes handed to the sink at a time: large enough that the XML parser's per-call cost
// vanishes, small enough to stay in the cache.
constexpr size_t kChunkBytes = 256 * 1024;
// Parts from this size on are inflated on a thread of their own; smaller ones are read on the
// caller's thread, where a thread's start would cost more than it saves.
constexpr uint64_t kReadAheadBytes = 4u << 20;
// Chunks the inflating thread may run ahead of the parser.
constexpr size_t kChunksAhead = 4;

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

// Compressed bytes read at a time from a deflated part: zlib's inflate keeps to its fast loop
// while input and output are both long.
constexpr size_t kRawChunkBytes = 256 * 1024;

// The message of libzip's own reading of the part, which the faster reading below falls back on
// when it finds a fault (empty when libzip reads the part to its end without one).
std::string libzipFault(zip_t *zip, zip_uint64_t index, uint64_t maxBytes) {
    zip_file_t *file = zip_fopen_index(zip, index, 0);
    if (!file) return std::string("damaged: ") + zip_strerror(zip);
    std::vector<char> buffer(kChunkBytes);
    std::string message;
    for (uint64_t total = 0;;) {
        zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) message = std::string("damaged: ") + zip_file_strerror(file);
        if (n <= 0) break;
        total += uint64_t(n);
        if (total > maxBytes) {
            message = tooLarge(maxBytes);
            break;
        }
    }
    zip_fclose(file);
    return message;
}

// One part's inflation: the chunks in order to `take`, which returns false to stop; false with
// `message` when the data is damaged or inflates past the bound (`message` stays empty when
// `take` stopped).  A deflated part (`raw`, its compressed bytes, with the checksum and size
// its directory declares) is inflated here in larger pieces than libzip reads, and its checksum
// computed as it goes; any other part is read through libzip.
struct Inflation {
    zip_file_t *file;
    uint64_t maxBytes;
    std::string message;
    bool raw = false;
    uint32_t crc = 0;
    zip_t *zip = nullptr;  // for a fault's message, with the part's index
    zip_uint64_t index = 0;

    template <typename Take>
    bool run(Take take, std::vector<char> &buffer) {
        return raw ? inflateRaw(take, buffer) : readThroughLibzip(take, buffer);
    }
    template <typename Take>
    bool run(Take take) {
        std::vector<char> buffer(kChunkBytes);
        return run([&take](std::vector<char> &b, size_t n) { return take(b.data(), n); }, buffer);
    }

private:
    template <typename Take>
    bool readThroughLibzip(Take &take, std::vector<char> &buffer) {
        uint64_t total = 0;
        for (;;) {
            zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
            if (n < 0) {
                message = std::string("damaged: ") + zip_file_strerror(file);
                return false;
            }
            if (n == 0) return true;
            total += uint64_t(n);
            if (total > maxBytes) {
                message = tooLarge(maxBytes);
                return false;
            }
            if (!take(buffer, size_t(n))) return false;
        }
    }

    // A fault found here: libzip's reading says what it is.  All the bytes were handed on when
    // only the checksum failed; should libzip find no fault there, the part read well.
    bool fault(bool allHandedOn) {
        message = libzipFault(zip, index, maxBytes);
        if (!message.empty()) return false;
        if (allHandedOn) return true;
        message = "damaged: Compressed data invalid";
        return false;
    }

    template <typename Take>
    bool inflateRaw(Take &take, std::vector<char> &buffer) {
        RawInflater inflater;
        std::vector<char> in(kRawChunkBytes);
        uint64_t total = 0;
        uint32_t sum = 0;
        bool inputEnded = false;
        for (RawInflater::Step step = RawInflater::Step::More; step != RawInflater::Step::End;) {
            if (inflater.wantsInput() && !inputEnded) {
                zip_int64_t n = zip_fread(file, in.data(), in.size());
                if (n < 0) return fault(false);
                inputEnded = n == 0;
                inflater.input(in.data(), size_t(n));
            }
            size_t got;
            step = inflater.inflateInto(buffer.data(), buffer.size(), &got);
            // The bytes before a fault go on first, as libzip hands them on.
            if (got) {
                total += got;
                if (total > maxBytes) {
                    message = tooLarge(maxBytes);
                    return false;
                }
                // libdeflate's checksum, with the processor's carry-less multiply, takes a
                // third of zlib's time on the inflating thread, which bounds the read.
                sum = libdeflate_crc32(sum, buffer.data(), got);
                if (!take(buffer, got)) return false;
            }
            // Out of input with no output: the stream is cut short.
            if (step == RawInflater::Step::Fault ||
                (!got && step != RawInflater::Step::End && inputEnded))
                return fault(false);
        }
        return sum == crc || fault(true);
    }
};

// Inflates on a thread of its own, a few chunks ahead of the sink, so that the sink (the XML
// parser, or the segmented reader's cutting into runs) has this thread's core to itself.  The
// chunks change hands whole: the inflating thread swaps a filled buffer for an empty one.
bool inflateAhead(Inflation &inflation, ByteSink &sink) {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<std::vector<char>, size_t>> filled;
    std::vector<std::vector<char>> empty(kChunksAhead, std::vector<char>(kChunkBytes));
    bool finished = false, inflated = false, stopped = false;

    std::thread inflater([&] {
        bool ok = false;
        try {
            std::vector<char> buffer(kChunkBytes);
            ok = inflation.run(
                [&](std::vector<char> &b, size_t n) {
                    std::unique_lock<std::mutex> lock(mutex);
                    changed.wait(lock, [&] { return !empty.empty() || stopped; });
                    if (stopped) return false;
                    filled.emplace_back(std::move(b), n);
                    b = std::move(empty.back());
                    empty.pop_back();
                    changed.notify_all();
                    return true;
                },
                buffer);
        } catch (const std::bad_alloc &) {
            inflation.message = "out of memory";
        }
        std::lock_guard<std::mutex> lock(mutex);
        inflated = ok;
        finished = true;
        changed.notify_all();
    });

    bool taken = true, outOfMemory = false;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return !filled.empty() || finished; });
        if (filled.empty()) break;
        std::pair<std::vector<char>, size_t> chunk = std::move(filled.front());
        filled.pop_front();
        lock.unlock();
        try {
            taken = sink.bytes(chunk.first.data(), chunk.second);
        } catch (const std::bad_alloc &) {  // the inflating thread must still be joined
            taken = false;
            outOfMemory = true;
        }
        lock.lock();
        empty.push_back(std::move(chunk.first));
        changed.notify_all();
        if (!taken) {
            stopped = true;
            break;
        }
    }
    lock.unlock();
    inflater.join();
    if (!taken) inflation.message.clear();  // the sink's own failure, not the data's
    if (outOfMemory) inflation.message = "out of memory";
    return taken && inflated;
}

}  // namespace

Archive::~Archive() {
    if (zip_) zip_discard(zip_);
}

bool Archive::open(const std::string &path, uint64_t maxPartBytes, std::string &message) {
    maxPartBytes_ = maxPartBytes;
    // libzip seeks in the file: a folder, a pipe or a device would come back as a damaged zip.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        message = S_ISDIR(st.st_mode)
                      ? "a folder, not a workbook file"
                      : "not a plain file (a workbook is read from a file that can be sought in)";
        return false;
    }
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
        case ZIP_ER_EXISTS:
            message = "two entries of the archive have the same name (a damaged or forged file)";
            break;
        case ZIP_ER_NOZIP:
            message = "not a zip archive (an .xlsx workbook is one), or a truncated one";
            break;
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
    zip_stat_init(&st);  // nothing known when the stat fails
    if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > maxPartBytes_) {
        message = tooLarge(maxPartBytes_);
        return false;
    }
    // A deflated part, not encrypted, with its checksum known, is inflated here.
    const zip_uint64_t known = ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
    bool raw = (st.valid & known) == known && st.comp_method == ZIP_CM_DEFLATE &&
               st.encryption_method == ZIP_EM_NONE;
    zip_file_t *file =
        zip_fopen_index(zip_, zip_uint64_t(index), raw ? ZIP_FL_COMPRESSED : zip_flags_t(0));
    if (!file) {
        message = std::string("cannot be opened: ") + zip_strerror(zip_);
        return false;
    }
    Inflation inflation{file, maxPartBytes_, {}, raw, st.crc, zip_, zip_uint64_t(index)};
    bool ok = (st.valid & ZIP_STAT_SIZE) && st.size >= kReadAheadBytes
                  ? inflateAhead(inflation, sink)
                  : inflation.run(
                        [&sink](const char *data, size_t size) { return sink.bytes(data, size); });
    zip_fclose(file);
    message = inflation.message;
    return ok;
}

}  // namespace qvsheet
