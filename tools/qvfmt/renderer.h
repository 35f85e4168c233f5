// What qvfmt formats with: a chunk store holding the compiled format (or the display item), the
// options of the chosen locale, a context, and one render call per value for each mode.  Every
// buffer is set up once; rendering a number allocates nothing.
#ifndef QV_QVFMT_RENDERER_H
#define QV_QVFMT_RENDERER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/values.h"
#include "fmt.h"
#include "options.h"
#include "qv_formatcode.h"
#include "utf8_output.h"

namespace qvfmt {

class Renderer {
public:
    explicit Renderer(const Options &options);
    ~Renderer();
    Renderer(const Renderer &) = delete;
    Renderer &operator=(const Renderer &) = delete;

    // Sets up the store, settings and format.  False with a message when the format code is
    // refused (the message names its column and shows where it is).
    bool start(std::string &message);

    // Formats one value (a number, date, time or text by the mode) and writes its line.
    // Returns nullptr, or what was wrong with the value; nothing is written then.
    const char *render(const char *text, size_t length, Utf8Output &out);

    // Whether the last value's text reached the engine's limit and was cut there.
    bool cut() const { return cut_; }

    // The --explain listing of the format code.
    std::string explain() const;

private:
    const Options &o_;
    qv::tools::DateSystemParameters dates_;
    FMTHandle store_ = 0;
    FMTHandle optionHandle_ = 0;
    FMTContext *context_ = nullptr;
    QVFormatCode *program_ = nullptr;
    QVFCPlacement placement_{-1, -1};
    int32_t displayItem_ = -1;
    size_t textsInStore_ = 0;
    bool cut_ = false;
    bool scaled_ = false;  // some number section has a trailing-comma scale
    std::vector<uint16_t> textUnits_;
    std::vector<uint16_t> textOutput_;
    std::vector<uint16_t> filled_;  // a text with its fill, for --width
    uint8_t scratch_[FMT_SCRATCH_MIN_SIZE];

    bool writeFormat();
    void writeColour(int32_t colour, Utf8Output &out) const;
    // The text of a format code's section, with its fill when --width asks for one.
    void writeUnits(const uint16_t *units, size_t count, Utf8Output &out);
    // formatScaledNumber of the value through the code; the scale is asked for only when some
    // section has one.
    int32_t formatNumber(double value, uint16_t *units, int32_t *colour);
    const char *renderNumber(const char *text, size_t length, Utf8Output &out);
    const char *renderText(const char *text, size_t length, Utf8Output &out);
    const char *renderDisplay(const char *text, size_t length, Utf8Output &out);
    const char *renderCounter(const char *text, size_t length, Utf8Output &out);
};

}  // namespace qvfmt

#endif
