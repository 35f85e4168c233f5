// FMTFormatNumber over a chunk store built from the input: random item types and words, text
// runs, condition chains, tag tables and value bytes, with any value, options and settings.
//
// Checked: nothing is touched outside max(capacity, 256) + 31 output units, the 263 units of the
// digit buffer (or the digit-text window of the context's scratch area); the result is
// terminated where its count says; every lock is released; a second call, which takes the
// record from the cache, gives the same text; FindTagChangeId finds only what the table holds.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"

namespace {

constexpr uint32_t kMinOutputUnits = 256;
constexpr uint32_t kOutputSlack = 31;  // the longest single token after the capacity check
constexpr uint32_t kMaxFuzzCapacity = 700;
constexpr size_t kDigitUnits = 263;
constexpr uint16_t kFill = 0xF00D;
constexpr uint16_t kCanary = 0xCA5E;
constexpr FMTHandle kCacheKey = 0x5EED;

struct Request {
    uint32_t capacity;
    int32_t formatId;
    double value;
    uint32_t dayOffset;
    int32_t dateOptions;
    int32_t numberOptions;
    int32_t attributeIn;
    int32_t reserved;
    bool withContext;
    bool viaHandle;
    bool cached;
    int32_t failCall;
};

struct Outcome {
    int32_t count;
    std::vector<uint16_t> text;
    int32_t attribute;
    int32_t color;
};

Outcome run(qvfuzz::StoreBuilder &store, const qvfuzz::Options &options, const Request &r) {
    uint32_t units = (r.capacity > kMinOutputUnits ? r.capacity : kMinOutputUnits) + kOutputSlack;
    qvfuzz::Fenced<uint16_t> output(units, kFill, kCanary);
    qvfuzz::Fenced<uint16_t> digits(kDigitUnits, kFill, kCanary);
    qvfuzz::Context context(store.handle(), &options, qvfuzz::kDigitTextWindow);
    qvfuzz::OptionHandle handle(options);
    Outcome o;
    o.attribute = r.attributeIn;
    o.color = -7;
    QVCHFailCall(store.handle(), r.failCall);
    o.count = FMTFormatNumber(r.withContext ? context.get() : nullptr, store.handle(),
                              output.data(), r.capacity, r.formatId, r.value, r.dayOffset,
                              r.dateOptions, r.numberOptions, &o.attribute, &o.color,
                              r.cached ? kCacheKey : 0, digits.data(), r.reserved,
                              r.viaHandle ? handle.get() : 0);
    QVCHFailCall(store.handle(), 0);
    output.check("output fence");
    digits.check("digit buffer fence");
    context.check("scratch fence");
    if (QVCHOpenLocks(store.handle()) != 0) qvfuzz::fail("locks left open");
    if (o.count < 0 || uint32_t(o.count) >= units) qvfuzz::fail("count out of range", o.count);
    if (output[size_t(o.count)] != 0) qvfuzz::fail("not terminated at the count", o.count);
    o.text.assign(output.data(), output.data() + o.count);
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qvfuzz::Input in(data, size);
    Request r;
    r.capacity = in.u16() % kMaxFuzzCapacity;
    r.value = in.value();
    uint8_t offsets = in.u8();
    r.dayOffset = offsets < 0x80 ? 2415020u : offsets < 0xC0 ? 0u : in.u32();
    r.dateOptions = in.i32();
    r.numberOptions = in.i32();  // any bits: one-digit exponents, the spreadsheet display
    r.attributeIn = in.i32();
    r.reserved = in.flag() ? 0 : in.i32();
    uint8_t modes = in.u8();
    r.withContext = modes & 1;
    r.viaHandle = modes & 2;
    r.cached = modes & 4;
    r.failCall = (modes & 8) ? in.u8() % 64 : 0;
    uint8_t start = in.u8();
    qvfuzz::Options options;
    qvfuzz::readOptions(in, options);
    qvfuzz::Strings strings(in);

    qvfuzz::StoreBuilder store;
    store.build(in, 400);
    const std::vector<int32_t> &items = store.items();
    r.formatId = start == 0xFF || items.empty() ? (start & 1 ? -1 : int32_t(start))
                                                : items[start % items.size()];

    Outcome first = run(store, options, r);
    if (r.cached && r.failCall == 0) {
        // The record is in the cache now, with the conditions its walk passed over: the same
        // result again, the walk's result, and for another value too the walk's result.
        Outcome again = run(store, options, r);
        if (again.text != first.text) qvfuzz::fail("cached record gave another text");
        Request other = r;
        for (double value : {r.value, -r.value, 0.0}) {
            other.value = value;
            other.cached = true;
            const Outcome cached = run(store, options, other);
            other.cached = false;
            const Outcome walked = run(store, options, other);
            if (cached.text != walked.text || cached.count != walked.count ||
                cached.attribute != walked.attribute || cached.color != walked.color)
                qvfuzz::fail("the cached path and the walk disagree");
        }
    }
    QVUTCacheClear();

    // The tag lookup of conditions, on its own: -1 or word 0 of a record of the table.
    int32_t key = int32_t(in.u8() % 8) - 1;
    int32_t found = FindTagChangeId(nullptr, store.handle(), key, FMT_TAG_NUMBER_FORMAT);
    if (QVCHOpenLocks(store.handle()) != 0) qvfuzz::fail("tag lookup left a lock open");
    if (key == -1 && found != -1) qvfuzz::fail("key -1 found something");
    return 0;
}
