// FMTFormatText over a chunk store built from the input: cell items of any type, text formats
// with runs, placeholders and other items, and tag tables.
//
// The export has no capacity: the caller gives room for the format's runs and the cell's text
// once per placeholder.  The target reckons that room from the items the walk can reach (ids only
// grow, so each is reached once) and checks that nothing is written beyond it, that the count is
// within it, and that no lock is left open.
#include <cstdint>

#include "fuzz_support.h"

namespace {

constexpr uint16_t kFill = 0xF00D;
constexpr uint16_t kCanary = 0xCA5E;

int64_t runUnits(int32_t count) { return count > 0 ? count : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qvfuzz::Input in(data, size);
    uint8_t how = in.u8();
    uint32_t flags = (how & 0x80) ? in.u32() : (how & 1 ? FMT_TEXT_APPLY_FORMAT : 0);
    int32_t formatKey = int32_t(in.u8() % 8);
    uint8_t cellPick = in.u8();
    bool withContext = how & 2;
    int32_t failCall = (how & 4) ? in.u8() % 32 : 0;

    // No links: a format whose items cycle through a run writes that run until the walk bound,
    // which needs more room than a run can give.  The unit tests cover the cycle.
    qvfuzz::StoreBuilder store(false);
    store.build(in, 300);
    const std::vector<int32_t> &items = store.items();
    int32_t cell = items.empty() || cellPick == 0xFF ? in.i32() : items[cellPick % items.size()];

    // Room: the cell's text for the copy and for each placeholder, and every run.
    int64_t cellUnits = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == cell && store.records()[i].words[0] == FMT_ITEM_TEXT_RUN)
            cellUnits = runUnits(store.records()[i].words[2]);
    int64_t room = cellUnits;
    for (const auto &r : store.records()) {
        if (r.words[0] == FMT_ITEM_TEXT_RUN) room += runUnits(r.words[2]);
        if (r.words[0] == FMT_ITEM_TOKEN && r.words[1] == FMT_TOKEN_NUMBER_TEXT) room += cellUnits;
    }
    if (room > (int64_t(1) << 20)) return 0;  // runs claiming more units than a test can hold

    qvfuzz::Fenced<uint16_t> output(size_t(room) + 1, kFill, kCanary);
    qvfuzz::Options options;
    std::memset(&options, 0, sizeof options);
    qvfuzz::Context context(store.handle(), &options, qvfuzz::Window{0, 0});
    QVCHFailCall(store.handle(), failCall);
    int n = FMTFormatText(withContext ? context.get() : nullptr, withContext ? 0 : store.handle(),
                          output.data(), in.i32(), formatKey, cell, flags);
    QVCHFailCall(store.handle(), 0);
    output.check("output fence");
    context.check("scratch fence");
    if (QVCHOpenLocks(store.handle()) != 0) qvfuzz::fail("locks left open");
    if (n < 0 || n > room) qvfuzz::fail("count out of range", n);
    if (n > 0 && output.extent(kFill) > size_t(n)) qvfuzz::fail("text beyond the count", n);
    return 0;
}
