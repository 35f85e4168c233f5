// The raw deflate decoder of the parts the archive inflates itself (see archive.h): ISA-L's
// where the build has it (Debian ships it for x86-64), which inflates a sheet in about 40% of
// zlib's time — inflating is what bounds reading a large sheet — and zlib's elsewhere.  Both
// decode the same streams to the same bytes.
#ifndef QV_QVSHEET_RAW_INFLATER_H
#define QV_QVSHEET_RAW_INFLATER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#if QV_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#else
#include <zlib.h>
#endif

namespace qvsheet {

class RawInflater {
public:
    enum class Step {
        More,   // output written, or input wanted
        End,    // the stream's last block is decoded
        Fault,  // damaged data
    };

    // Throws std::bad_alloc when the decoder has no memory.
    RawInflater();
    ~RawInflater();
    RawInflater(const RawInflater &) = delete;
    RawInflater &operator=(const RawInflater &) = delete;

    bool wantsInput() const;
    void input(const char *data, size_t size);
    // Decodes into `out` (at most `room` bytes); `*written` is what it wrote.
    Step inflateInto(char *out, size_t room, size_t *written);

private:
#if QV_HAVE_ISAL
    std::unique_ptr<inflate_state> state_;
#else
    z_stream z_{};
#endif
};

#if QV_HAVE_ISAL

inline RawInflater::RawInflater() : state_(new inflate_state) {
    isal_inflate_init(state_.get());
    state_->crc_flag = ISAL_DEFLATE;
}
inline RawInflater::~RawInflater() = default;
inline bool RawInflater::wantsInput() const { return state_->avail_in == 0; }
inline void RawInflater::input(const char *data, size_t size) {
    state_->next_in = reinterpret_cast<uint8_t *>(const_cast<char *>(data));
    state_->avail_in = uint32_t(size);
}
inline RawInflater::Step RawInflater::inflateInto(char *out, size_t room, size_t *written) {
    state_->next_out = reinterpret_cast<uint8_t *>(out);
    state_->avail_out = uint32_t(room);
    int r = isal_inflate(state_.get());
    *written = room - state_->avail_out;
    if (r < 0) return Step::Fault;
    return state_->block_state == ISAL_BLOCK_FINISH ? Step::End : Step::More;
}

#else

inline RawInflater::RawInflater() {
    if (inflateInit2(&z_, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
}
inline RawInflater::~RawInflater() { inflateEnd(&z_); }
inline bool RawInflater::wantsInput() const { return z_.avail_in == 0; }
inline void RawInflater::input(const char *data, size_t size) {
    z_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z_.avail_in = uInt(size);
}
inline RawInflater::Step RawInflater::inflateInto(char *out, size_t room, size_t *written) {
    z_.next_out = reinterpret_cast<Bytef *>(out);
    z_.avail_out = uInt(room);
    int r = inflate(&z_, Z_NO_FLUSH);
    *written = room - z_.avail_out;
    if (r == Z_STREAM_END) return Step::End;
    return r == Z_OK || r == Z_BUF_ERROR ? Step::More : Step::Fault;
}

#endif

}  // namespace qvsheet

#endif
