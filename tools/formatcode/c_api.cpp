// The C entry points over the C++ compiler: no exception crosses them.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "format_code.h"

// The handle owns the compiled program. QVFCItems and QVFCUnits return pointers into its vectors,
// so those pointers are valid only until QVFCFree.
struct QVFormatCode {
    qv::formatcode::Program program;
};

namespace {

// The error pointer is optional. A message longer than the caller's array is cut to fit and still
// ends in a null character.
void report(QVFCError *error, int32_t column, const char *message) {
    if (!error) return;
    error->column = column;
    std::snprintf(error->message, sizeof error->message, "%s", message);
}

QVFormatCode *compileCode(const char *code, size_t length, uint16_t fillMarker, QVFCError *error) {
    // A null pointer passes only with length 0 and then compiles as an empty code.
    if (!code && length) {
        report(error, 0, "no code");
        return nullptr;
    }
    try {
        QVFormatCode *p = new QVFormatCode;
        try {
            p->program = qv::formatcode::compile(std::string_view(code ? code : "", length),
                                                   fillMarker);
        } catch (...) {
            // The handle is freed here before the exception goes on to the outer handlers, which
            // turn it into a message and a null result.
            delete p;
            throw;
        }
        // Success also writes the error, so a caller who reuses the struct doesn't read an earlier
        // failure.
        report(error, 0, "");
        return p;
    } catch (const qv::formatcode::CodeError &e) {
        report(error, e.column(), e.what());
    } catch (const std::bad_alloc &) {
        report(error, 0, "out of memory");
    } catch (...) {
        report(error, 0, "internal error");
    }
    return nullptr;
}

}  // namespace

extern "C" {

QVFormatCode *QVFCCompile(const char *code, size_t length, QVFCError *error) {
    // Marker 0 makes a "*" fill show nothing.
    return compileCode(code, length, 0, error);
}

QVFormatCode *QVFCCompileMarkingFills(const char *code, size_t length, uint16_t marker,
                                      QVFCError *error) {
    return compileCode(code, length, marker, error);
}

void QVFCFree(QVFormatCode *program) { delete program; }

size_t QVFCItemCount(const QVFormatCode *program) {
    return program ? program->program.items.size() : 0;
}

const QVFCItem *QVFCItems(const QVFormatCode *program) {
    return program ? program->program.items.data() : nullptr;
}

const uint16_t *QVFCUnits(const QVFormatCode *program, size_t *count) {
    if (count) *count = program ? program->program.units.size() : 0;
    return program ? program->program.units.data() : nullptr;
}

int32_t QVFCTextSectionItem(const QVFormatCode *program) {
    return program ? program->program.textSectionItem : -1;
}

int32_t QVFCTextSectionColor(const QVFormatCode *program) {
    return program ? program->program.textColour : 0;
}

size_t QVFCTextOutputUnits(const QVFormatCode *program, size_t textUnits) {
    if (!program || program->program.textSectionItem < 0) return textUnits;
    const qv::formatcode::Program &p = program->program;
    // With 5 literal units, 2 placeholders and a text of 3 units, the result is 5 + 2 * 3 = 11.
    size_t placed = textUnits * size_t(p.textPlaceholders);
    // Without a placeholder and without literal text the text itself is shown.
    if (placed == 0 && p.textLiteralUnits == 0) placed = textUnits;
    return size_t(p.textLiteralUnits) + placed;
}

size_t QVFCExplain(const QVFormatCode *program, const char *code, size_t length, char *buffer,
                   size_t size) {
    if (!program) return 0;
    std::string listing;
    try {
        listing = qv::formatcode::explain(program->program,
                                          std::string_view(code ? code : "", code ? length : 0));
    } catch (...) {
        return 0;
    }
    if (buffer && size) {
        // One byte is kept for the terminator: a 25-byte listing in a buffer of 10 copies 9 bytes,
        // yet 25 is returned, so the caller can tell that it was cut.
        size_t n = listing.size() < size - 1 ? listing.size() : size - 1;
        std::memcpy(buffer, listing.data(), n);
        buffer[n] = 0;
    }
    return listing.size();
}

double QVFCSectionScale(const QVFormatCode *program, int32_t section) {
    // The -1 that chooseSection gives when no section takes the value ends here too, as scale 1.
    if (!program || section < 0 || size_t(section) >= program->program.sections.size()) return 1;
    return program->program.sections[size_t(section)].scale;
}

int32_t QVFCScaleValue(const QVFormatCode *program, double value, QVFCScaledValue *out) {
    return QVFCScaleValueFor(program, value, 0, out);
}

int32_t QVFCScaleValueFor(const QVFormatCode *program, double value, int32_t numberOptions,
                          QVFCScaledValue *out) {
    if (!program || !out) return -1;
    const qv::formatcode::Program &p = program->program;
    double received = value;
    // The section is chosen on the unscaled value; received becomes what its condition hands over,
    // signed or absolute.
    int32_t section = qv::formatcode::chooseSection(p, value, numberOptions, &received);
    out->section = section;
    out->firstItem = 0;
    // By default the walk starts at item 0 with the original value, so the conditions there still
    // choose the section.
    out->value = value;
    double scale = QVFCSectionScale(program, section);
    // A scaled value must skip the conditions: 1500 meets ">=1000", but divided by a scale of 1000
    // it is 1.5 and would not. So the walk starts at the chosen section's own first item.
    // Infinities and NaN keep the defaults.
    if (section >= 0 && scale != 1 && std::isfinite(value)) {
        out->firstItem = p.sections[size_t(section)].firstItem;
        out->value = received / scale;
    }
    return 0;
}

int32_t QVFCWrite(const QVFormatCode *program, FMTHandle store, int32_t key, int32_t textKey,
                  QVFCPlacement *placement) {
    if (!program || !store) return -1;
    try {
        return qv::formatcode::writeProgram(program->program, store, key, textKey, placement);
    } catch (...) {
        return -1;
    }
}

}  // extern "C"
