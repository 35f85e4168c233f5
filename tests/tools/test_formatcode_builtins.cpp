// The table of built-in formats 0 to 49 in the format-code documentation, read back: every id
// has a row, and every code in it compiles to the items and shows the texts the row gives, or is
// refused with the row's column and reason.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "formatcode_support.h"

namespace {

constexpr const char *kBegin = "<!-- builtin-formats: begin -->";
constexpr const char *kEnd = "<!-- builtin-formats: end -->";
constexpr int kLastBuiltin = 49;
// The sample values of the table's columns, after the id, the code and the items.
constexpr double kValues[] = {1234.5, -1234.5, 0, 37991.5458};
constexpr size_t kFirstValueCell = 3;
constexpr size_t kTextCell = kFirstValueCell + sizeof kValues / sizeof *kValues;
constexpr const char *kText = "x";
constexpr const char *kRefused = "refused, column ";

// The cells of a table row; "\|" is a "|" within a cell.
std::vector<std::string> cellsOf(const std::string &line) {
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (line[i] == '|') {
            size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

std::vector<std::vector<std::string>> builtinRows() {
    std::ifstream in(QV_FORMAT_CODES_DOC);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    size_t begin = text.find(kBegin), end = text.find(kEnd);
    std::vector<std::vector<std::string>> rows;
    if (begin == std::string::npos || end == std::string::npos) return rows;
    std::istringstream table(text.substr(begin, end - begin));
    std::string line;
    while (std::getline(table, line)) {
        if (line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cells = cellsOf(line);
        if (cells.size() > kTextCell && cells[0] != "id" && cells[0] != "---") rows.push_back(cells);
    }
    return rows;
}

// The text of a code span `...`, and of a shown text `"..."` in one; false for other cells.
bool codeSpan(const std::string &cell, std::string *inner) {
    if (cell.size() < 2 || cell.front() != '`' || cell.back() != '`') return false;
    *inner = cell.substr(1, cell.size() - 2);
    return true;
}

std::string shownText(const std::string &cell) {
    std::string inner;
    if (!codeSpan(cell, &inner) || inner.size() < 2) return "(not a shown text: " + cell + ")";
    return inner.substr(1, inner.size() - 2);
}

TEST(BuiltinFormats, EveryIdHasARow) {
    std::set<int> ids;
    for (const auto &row : builtinRows()) {
        // "12", "14 (standard)", "27 (zh-CN)", or a range "23–26".
        int first = std::atoi(row[0].c_str()), last = first;
        size_t dash = row[0].find("\xE2\x80\x93");
        if (dash != std::string::npos) last = std::atoi(row[0].c_str() + dash + 3);
        for (int id = first; id <= last; ++id) ids.insert(id);
    }
    for (int id = 0; id <= kLastBuiltin; ++id) EXPECT_TRUE(ids.count(id)) << "no row for " << id;
}

TEST(BuiltinFormats, EachCodeCompilesAndShowsAsItsRowSays) {
    qvtest::Formatter f;
    size_t codes = 0;
    for (const auto &row : builtinRows()) {
        std::string code;
        if (!codeSpan(row[1], &code)) continue;  // an id without a code
        ++codes;
        std::string refusal = qvtest::refusal(code);
        if (row[2].rfind(kRefused, 0) == 0) {
            EXPECT_EQ(kRefused + refusal, row[2]) << row[0];
            continue;
        }
        std::string items;
        ASSERT_TRUE(codeSpan(row[2], &items)) << row[0] << ": " << refusal;
        EXPECT_EQ(qvtest::spell(code), items) << row[0] << " " << code;
        for (size_t k = 0; k < sizeof kValues / sizeof *kValues; ++k)
            EXPECT_EQ(qvtest::render(f, code, kValues[k], qvtest::qvfmtCall()).text,
                      shownText(row[kFirstValueCell + k]))
                << row[0] << " " << code << " with " << kValues[k];
        EXPECT_EQ(qvtest::renderText(f, code, kText), shownText(row[kTextCell])) << row[0];
    }
    EXPECT_GT(codes, size_t(kLastBuiltin)) << "the table was not found";
}

}  // namespace
