// What the fuzz targets share: a reader that turns the fuzzer's bytes into arguments, buffers
// fenced by canaries (and, under AddressSanitizer, by poisoned memory), a host context whose
// scratch area opens only the windows an export may use, settings and string resources taken
// from the input, and a chunk store built item by item from the input.
#ifndef QV_FUZZ_SUPPORT_H
#define QV_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fmt.h"
#include "qv_ch.h"
#include "qv_da.h"
#include "qv_ut.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_FUZZ_ASAN 1
#endif
#ifdef QV_FUZZ_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace qvfuzz {

// A failed check: say what broke and abort, so that the fuzzer keeps the input.
[[noreturn]] inline void fail(const char *what, long detail = 0) {
    std::fprintf(stderr, "fuzz check failed: %s (%ld)\n", what, detail);
    std::abort();
}

inline void poison(const void *p, size_t bytes) {
#ifdef QV_FUZZ_ASAN
    ASAN_POISON_MEMORY_REGION(p, bytes);
#else
    (void)p;
    (void)bytes;
#endif
}

inline void unpoison(const void *p, size_t bytes) {
#ifdef QV_FUZZ_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#else
    (void)p;
    (void)bytes;
#endif
}

// The fuzzer's bytes as a stream of arguments; an exhausted stream reads as zeros.
class Input {
public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    size_t left() const { return size_ - at_; }

    uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t u16() { return uint16_t(u8() | u8() << 8); }
    uint32_t u32() { return uint32_t(u16()) | uint32_t(u16()) << 16; }
    int32_t i32() { return int32_t(u32()); }
    uint64_t u64() { return uint64_t(u32()) | uint64_t(u32()) << 32; }
    void bytes(void *out, size_t n) {
        uint8_t *o = static_cast<uint8_t *>(out);
        for (size_t i = 0; i < n; ++i) o[i] = u8();
    }
    bool flag() { return u8() & 1; }

    // A double: raw bits now and then, mostly values near the places where layouts change.
    double value() {
        static const double kTable[] = {
            0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.0 / 3, 0.1, 1234567.891, -42.5, 9.999999,
            99.999999, 0.99999999, 1e15, 1e19, 1e-21, 1e250, -1e250, 1e300, 1.7976931348623157e308,
            4.9e-324, 2.2250738585072014e-308, 2147483647.0, 2147483648.0, -2147483649.0,
            4294967296.0, 4026531840.0, -4026531841.0, 9.2233720368547758e18, 2415079.0,
            38000.5, 38000.999999999, 0.000012, 0.0000012, 12345678901.0, 807469056.0,
            1e-5, 1e-10, 123.456, 3.14159, 1.0 / 0.0, -1.0 / 0.0,
        };
        constexpr size_t kCount = sizeof kTable / sizeof kTable[0];
        uint8_t how = u8();
        if (how < 48) {
            uint64_t bits = u64();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        double d = kTable[u8() % kCount];
        if (how < 160) return d;
        if (how < 208) return d * double(int8_t(u8()));
        return d + double(u16()) / 65536.0;
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

// `count` elements for the library, fenced on both sides by canaries that are poisoned under
// AddressSanitizer: any touch of a fence is caught there, and a write to it is caught by
// check() in every build.
template <typename T>
class Fenced {
public:
    static constexpr size_t kFence = 64;

    Fenced(size_t count, T fill, T canary)
        : all_(count + 2 * kFence, canary), count_(count), canary_(canary) {
        for (size_t i = 0; i < count; ++i) all_[kFence + i] = fill;
        poison(all_.data(), kFence * sizeof(T));
        poison(all_.data() + kFence + count, kFence * sizeof(T));
    }
    ~Fenced() { unpoison(all_.data(), all_.size() * sizeof(T)); }
    Fenced(const Fenced &) = delete;
    Fenced &operator=(const Fenced &) = delete;

    T *data() { return all_.data() + kFence; }
    const T *data() const { return all_.data() + kFence; }
    size_t size() const { return count_; }
    T &operator[](size_t i) { return data()[i]; }

    void check(const char *what) {
        unpoison(all_.data(), all_.size() * sizeof(T));
        for (size_t i = 0; i < kFence; ++i) {
            if (all_[i] != canary_) fail(what, -long(kFence - i));
            if (all_[kFence + count_ + i] != canary_) fail(what, long(count_ + i));
        }
        poison(all_.data(), kFence * sizeof(T));
        poison(all_.data() + kFence + count_, kFence * sizeof(T));
    }

    // Index after the last element that differs from `fill` (0 when none does).
    size_t extent(T fill) const {
        size_t n = count_;
        while (n > 0 && data()[n - 1] == fill) --n;
        return n;
    }

private:
    std::vector<T> all_;
    size_t count_;
    T canary_;
};

// Byte windows of the context's scratch area that an export may use.
struct Window {
    size_t begin;
    size_t end;
};
// FMTFormatNumber's digit text: 263 units from base + 2120.
constexpr Window kDigitTextWindow = {FMT_SCRATCH_DIGIT_TEXT, FMT_SCRATCH_DIGIT_TEXT + 263 * 2};
// FMTFormatNumber35's digit copy and layout buffer: 256 bytes each from base + 2120.
constexpr Window kFixedWindow = {FMT_SCRATCH_DIGIT_TEXT, FMT_SCRATCH_LAYOUT + 256};

constexpr uint8_t kScratchCanary = 0xC5;

// The settings and the time-format option that the context's callback and the option handle
// answer with.
struct Options {
    FMTIntlSettings settings;
    uint32_t timeFormat;
    bool settingsAvailable;
    bool timeFormatAvailable;
    // The long date and long time patterns, when available (any bytes, unterminated or not).
    char longDate[FMT_PATTERN_BYTES];
    char longTime[FMT_PATTERN_BYTES];
    bool patternsAvailable;
};

// A host context over a chunk store: an option callback that answers from `options` (and
// checks the sizes it is asked for), and a scratch area in which only `window` is open.
class Context {
public:
    Context(FMTHandle store, const Options *options, Window window)
        : scratch_(window.end, kScratchCanary, kScratchCanary), window_(window) {
        std::memset(&context_, 0, sizeof context_);
        context_.words[FMT_CONTEXT_CHUNK_HANDLE] = store;
        FMTOptionCallback callback = answer;
        context_.words[FMT_CONTEXT_OPTION_CALLBACK] = reinterpret_cast<uintptr_t>(callback);
        context_.words[FMT_CONTEXT_SCRATCH_BASE] = reinterpret_cast<uintptr_t>(scratch_.data());
        context_.words[kOptionsWord] = reinterpret_cast<uintptr_t>(options);
        // Everything before the window is closed too.
        poison(scratch_.data(), window.begin);
    }
    FMTContext *get() { return &context_; }
    void check(const char *what) {
        unpoison(scratch_.data(), window_.begin);
        for (size_t i = 0; i < window_.begin; ++i)
            if (scratch_[i] != kScratchCanary) fail(what, long(i));
        poison(scratch_.data(), window_.begin);
        scratch_.check(what);
    }
    ~Context() { unpoison(scratch_.data(), window_.begin); }

private:
    static constexpr int kOptionsWord = 12;  // a host word of ours

    static int32_t answer(FMTContext *context, int32_t optionId, int32_t size, void *buffer) {
        const Options *o = reinterpret_cast<const Options *>(context->words[kOptionsWord]);
        if (optionId == FMT_OPTION_INTL) {
            if (size != int32_t(sizeof(FMTIntlSettings))) fail("settings asked with size", size);
            if (o->settingsAvailable) std::memcpy(buffer, &o->settings, sizeof o->settings);
            return o->settingsAvailable ? 0 : -1;
        }
        if (optionId == FMT_OPTION_TIMEFORMAT) {
            if (size != 4) fail("time format asked with size", size);
            if (o->timeFormatAvailable) std::memcpy(buffer, &o->timeFormat, 4);
            return o->timeFormatAvailable ? 0 : -1;
        }
        if (optionId == FMT_OPTION_LONG_DATE || optionId == FMT_OPTION_LONG_TIME) {
            if (size != FMT_PATTERN_BYTES) fail("pattern asked with size", size);
            const char *p = optionId == FMT_OPTION_LONG_DATE ? o->longDate : o->longTime;
            if (o->patternsAvailable) std::memcpy(buffer, p, FMT_PATTERN_BYTES);
            return o->patternsAvailable ? 0 : -1;
        }
        fail("unknown option asked", optionId);
    }

    FMTContext context_;
    Fenced<uint8_t> scratch_;
    Window window_;
};

// Settings from the input: a known locale, a locale with a few bytes changed, or any bytes.
inline void readOptions(Input &in, Options &o) {
    std::memset(&o, 0, sizeof o);
    uint8_t how = in.u8();
    switch (how % 4) {
        case 0: in.bytes(&o.settings, sizeof o.settings); break;
        case 1: QVDALocaleSettings("en-US", &o.settings); break;
        case 2: QVDALocaleSettings("de-DE", &o.settings); break;
        default: {
            QVDALocaleSettings("en-US", &o.settings);
            uint8_t *b = reinterpret_cast<uint8_t *>(&o.settings);
            for (int n = in.u8() % 6; n > 0; --n) {
                uint8_t at = in.u8() % sizeof o.settings;
                b[at] = in.u8();
            }
        }
    }
    o.timeFormat = in.u32();
    o.settingsAvailable = (how & 0x10) == 0;
    o.timeFormatAvailable = (how & 0x20) == 0;
    // Long date and time patterns: from the input, or none (the engine's own).
    o.patternsAvailable = (how & 0x40) != 0;
    if (o.patternsAvailable) {
        in.bytes(o.longDate, sizeof o.longDate);
        in.bytes(o.longTime, sizeof o.longTime);
    }
}

// An option handle holding the options (absent ones removed).
class OptionHandle {
public:
    explicit OptionHandle(const Options &o) : handle_(QVDACreate()) {
        if (o.settingsAvailable)
            QVDASetOption(handle_, FMT_OPTION_INTL, &o.settings, sizeof o.settings);
        else
            QVDARemoveOption(handle_, FMT_OPTION_INTL);
        if (o.timeFormatAvailable)
            QVDASetOption(handle_, FMT_OPTION_TIMEFORMAT, &o.timeFormat, 4);
        else
            QVDARemoveOption(handle_, FMT_OPTION_TIMEFORMAT);
        if (o.patternsAvailable) {
            QVDASetOption(handle_, FMT_OPTION_LONG_DATE, o.longDate, FMT_PATTERN_BYTES);
            QVDASetOption(handle_, FMT_OPTION_LONG_TIME, o.longTime, FMT_PATTERN_BYTES);
        } else {
            QVDARemoveOption(handle_, FMT_OPTION_LONG_DATE);
            QVDARemoveOption(handle_, FMT_OPTION_LONG_TIME);
        }
    }
    ~OptionHandle() { QVDADestroy(handle_); }
    OptionHandle(const OptionHandle &) = delete;
    OptionHandle &operator=(const OptionHandle &) = delete;
    FMTHandle get() const { return handle_; }

private:
    FMTHandle handle_;
};

// String resources replaced from the input (names, error and boolean texts of any length up to
// what the string service holds), restored when the scope ends.
class Strings {
public:
    explicit Strings(Input &in) {
        static const int32_t kIds[] = {
            FMT_STRING_WEEKDAY_NAME,     FMT_STRING_WEEKDAY_NAME + 6, FMT_STRING_WEEKDAY_NAME2,
            FMT_STRING_MONTH_NAME + 1,   FMT_STRING_MONTH_NAME + 12,  FMT_STRING_MONTH_NAME2 + 1,
            FMT_STRING_BAD_DATE,         FMT_STRING_BAD_TIME,         FMT_STRING_INVALID_VALUE,
            FMT_STRING_TRUE,             FMT_STRING_FALSE,
        };
        constexpr size_t kCount = sizeof kIds / sizeof kIds[0];
        for (int n = in.u8() % 4; n > 0; --n) {
            int32_t id = kIds[in.u8() % kCount];
            std::string text(in.u8(), ' ');
            for (char &c : text) c = char(in.u8() | 1);  // no 0 byte inside
            QVUTSetString(id, text.c_str());
            ids_.push_back(id);
        }
    }
    ~Strings() {
        for (int32_t id : ids_) QVUTSetString(id, nullptr);
    }

private:
    std::vector<int32_t> ids_;
};

// A chunk store built from the input: class-0 items of every kind the library reads, text runs,
// tag records and value bytes.  Words that name items are mostly ids of items made earlier.
class StoreBuilder {
public:
    // `links`: whether items may name any item as the one after them (cycles, jumps).
    explicit StoreBuilder(bool links = true) : store_(QVCHCreate()), links_(links) {}
    ~StoreBuilder() { QVCHDestroy(store_); }
    StoreBuilder(const StoreBuilder &) = delete;
    StoreBuilder &operator=(const StoreBuilder &) = delete;
    FMTHandle handle() const { return store_; }

    // An id: mostly one of the items made so far, now and then any word.
    int32_t reference(Input &in) {
        uint8_t r = in.u8();
        if (r < 0xF0 && !items_.empty()) return items_[r % items_.size()];
        if (r == 0xF0) return -1;
        return in.i32();
    }

    int32_t textUnit(Input &in) {
        uint8_t r = in.u8();
        if (r < 0xC0 && unitCount_ > 0) return firstUnit_ + int32_t(r % unitCount_);
        return in.i32();
    }

    // Appends items until the input ends or `maxItems` are made.
    void build(Input &in, int maxItems) {
        for (int n = 0; n < maxItems && !in.empty(); ++n) addItem(in);
        // A tag or two naming the items, so that lookups have something to find.
        if (!items_.empty() && tags_ == 0)
            QVCHAppendTag(store_, items_[0], FMT_TAG_NUMBER_FORMAT, 1);
    }

    const std::vector<int32_t> &items() const { return items_; }
    // Every class-0 item in order, with its words, for targets that reckon a bound.
    struct Item {
        int32_t words[4];
    };
    const std::vector<Item> &records() const { return records_; }
    const std::vector<uint16_t> &units() const { return units_; }
    int32_t firstUnit() const { return firstUnit_; }

    void addItem(Input &in) {
        uint8_t op = in.u8();
        switch (op % 13) {
            case 0: case 1: {  // a text run of units in class 2
                int32_t count = in.u8() % 48;
                std::vector<uint16_t> text{};
                text.resize(size_t(count));
                bool ascii = in.flag();
                for (uint16_t &u : text) u = ascii ? uint16_t(0x20 + in.u8() % 0x5F) : in.u16();
                int32_t first = QVCHAppendUnits(store_, text.data(), count);
                if (unitCount_ == 0) firstUnit_ = first;
                unitCount_ += count;
                units_.insert(units_.end(), text.begin(), text.end());
                if (op & 0x80)  // a run whose words do not fit its units
                    item(FMT_ITEM_TEXT_RUN, textUnit(in), in.i32() % 600, in.i32());
                else
                    item(FMT_ITEM_TEXT_RUN, count ? first : textUnit(in), count, 0);
                break;
            }
            case 2: case 3: case 4: {  // a format token
                // Any word, or one of the 96 codes from the first token on: every token, the
                // gaps between them and a few codes past the last.
                int32_t code = (op & 0x80) ? in.i32() : FMT_TOKEN_DIGIT_ZERO + in.u8() % 96;
                item(FMT_ITEM_TOKEN, code, in.flag() ? in.i32() : 0, 0);
                break;
            }
            case 5:
                item(FMT_ITEM_COLOR, in.i32(), 0, 0);
                break;
            case 6:
                item(FMT_ITEM_ATTRIBUTE, in.u8() & 1, in.i32(), 0);
                break;
            case 7: {  // a condition and its bound
                int32_t op1 = int32_t(in.u8() % 10) | (in.flag() ? FMT_CONDITION_INLINE_TARGET : 0);
                if (in.u8() == 0xFF) op1 = in.i32();
                item(FMT_ITEM_CONDITION, op1, in.u8(), in.u8() % 8);
                if (in.flag()) value(in);
                break;
            }
            case 8:  // an inline target marker
                item(FMT_ITEM_MARKER, in.flag() ? int32_t(FMT_MARKER_INLINE_TARGET) : in.i32(),
                     in.u8() % 8, 0);
                break;
            case 9:
                value(in);
                break;
            case 10: {  // a tag record naming an item
                uint32_t tag = in.flag() ? FMT_TAG_NUMBER_FORMAT : in.u32();
                int32_t id = QVCHAppendTag(store_, reference(in), tag, in.u8() % 8);
                if (tags_++ == 0) firstTag_ = id;
                break;
            }
            case 11: {  // the item after one item is another: cycles and jumps
                if (!links_) break;
                int32_t cls = in.flag() ? FMT_CLASS_TAGS : FMT_CLASS_ITEMS;
                int32_t from = cls == FMT_CLASS_TAGS ? firstTag_ + in.u8() % 8 : reference(in);
                int32_t to = cls == FMT_CLASS_TAGS ? firstTag_ + in.u8() % 8 : reference(in);
                QVCHLinkItem(store_, cls, from, to);
                break;
            }
            default: {
                uint8_t kind = in.u8();
                if (kind < 0x40) {
                    item(FMT_ITEM_END, 0, 0, 0);
                } else {
                    int32_t w1 = in.i32(), w2 = in.i32(), w3 = in.i32();
                    item(in.i32(), w1, w2, w3);
                }
            }
        }
    }

    void value(Input &in) {
        uint8_t bytes[16];
        in.bytes(bytes, sizeof bytes);
        int32_t size = 1 + in.u8() % 16;
        static const int32_t kScales[] = {0, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 1};
        int32_t scale = kScales[in.u8() % (sizeof kScales / sizeof kScales[0])];
        int32_t kind = in.u8() % 18;
        int32_t bytesId = QVCHAppend(store_, FMT_CLASS_VALUES, bytes, size);
        if (in.u8() == 0xFF) bytesId = in.i32();  // a value item whose bytes are missing
        item(FMT_ITEM_VALUE, bytesId, scale, kind);
    }

    int32_t item(int32_t type, int32_t w1, int32_t w2, int32_t w3) {
        int32_t id = QVCHAppendItem(store_, type, w1, w2, w3);
        items_.push_back(id);
        records_.push_back(Item{{type, w1, w2, w3}});
        return id;
    }

private:
    FMTHandle store_;
    bool links_;
    std::vector<int32_t> items_;
    std::vector<Item> records_;
    std::vector<uint16_t> units_;
    int32_t firstUnit_ = 0;
    int32_t unitCount_ = 0;
    int tags_ = 0;
    int32_t firstTag_ = 0;
};

}  // namespace qvfuzz

#endif
