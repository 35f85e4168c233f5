#include "echo.h"

#include <cstdio>
#include <vector>

#include "common/utf8.h"

namespace qvfmt {

namespace {

// The room kept after the caret when a long code is cut around it, so that the construct at the
// column shows with some of what follows.
constexpr size_t kContextAfterCaret = 12;
constexpr const char kCut[] = "...";
constexpr size_t kCutLength = sizeof kCut - 1;

// One character of the text as a message shows it.
struct Piece {
    std::string shown;
    size_t width;  // in characters on the terminal, counting each code point as one
};

std::vector<Piece> piecesOf(const char *text, size_t length) {
    std::vector<Piece> pieces;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    char escape[8];
    for (size_t i = 0; i < length;) {
        char32_t c = 0;
        size_t n = qv::tools::readUtf8(text + i, length - i, &c);
        if (n == 0 || c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(p[i]));
            pieces.push_back(Piece{escape, 4});
            i += 1;
        } else if (c >= 0x80 && c <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(c));
            pieces.push_back(Piece{escape, 6});
            i += n;
        } else {
            pieces.push_back(Piece{std::string(text + i, n), 1});
            i += n;
        }
    }
    return pieces;
}

// Pieces [first, end) joined, with the cut marks where pieces were left out.
std::string joined(const std::vector<Piece> &pieces, size_t first, size_t end) {
    std::string out = first > 0 ? kCut : "";
    for (size_t i = first; i < end; ++i) out += pieces[i].shown;
    if (end < pieces.size()) out += kCut;
    return out;
}

// The end of the longest run of pieces from `first` that fits `room` characters.
size_t fitFrom(const std::vector<Piece> &pieces, size_t first, size_t room) {
    size_t end = first, used = 0;
    while (end < pieces.size() && used + pieces[end].width <= room) used += pieces[end++].width;
    return end;
}

}  // namespace

std::string echo(const char *text, size_t length) {
    std::vector<Piece> pieces = piecesOf(text, length);
    return joined(pieces, 0, fitFrom(pieces, 0, kEchoCharacters));
}

std::string echoWithCaret(const std::string &code, int32_t column, const char *indent) {
    std::vector<Piece> pieces = piecesOf(code.data(), code.size());
    size_t at = column > 0 ? size_t(column - 1) : 0;
    if (at > pieces.size()) at = pieces.size();
    // Start late enough that the caret's piece and a little after it fit.
    size_t first = 0, before = 0;
    for (size_t i = 0; i < at; ++i) before += pieces[i].width;
    size_t caretWidth = at < pieces.size() ? pieces[at].width : 1;
    while (first < at && before + caretWidth + kContextAfterCaret > kEchoCharacters)
        before -= pieces[first++].width;
    size_t end = fitFrom(pieces, first, kEchoCharacters);
    if (end <= at && at < pieces.size()) end = at + 1;  // one piece wider than the window

    std::string out = indent + joined(pieces, first, end);
    if (column > 0)
        out += "\n" + std::string(indent) + std::string(before + (first > 0 ? kCutLength : 0), ' ') +
               "^";
    return out;
}

}  // namespace qvfmt
