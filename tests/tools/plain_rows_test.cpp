// The plain-form reader of runs of rows against expat: what it reads it reads as expat does
// (the same calls of the handler), and what lies outside its form, or is a fault, it declines.
#include <gtest/gtest.h>

#include <string>

#include "plain_rows.h"
#include "row_run.h"
#include "xml_reader.h"

namespace {

using qvsheet::XmlHandler;

// The handler's calls as text, consecutive character data joined; an element named "stop"
// makes it fail.
class Trace : public XmlHandler {
public:
    std::string calls;
    void start(const char *name, const char **attributes) override {
        if (std::string(name) == "stop") fail("stopped");
        calls += std::string("<") + name;
        for (; *attributes; attributes += 2)
            calls += std::string(" ") + attributes[0] + "=[" + attributes[1] + "]";
        calls += ">";
    }
    void end(const char *name) override { calls += std::string("</") + name + ">"; }
    void text(const char *s, int n) override { calls.append(s, size_t(n)); }
};

constexpr int kDepth = 3;  // worksheet, sheetData and one more around the run

bool plainRead(const std::string &xml, std::string &calls) {
    Trace trace;
    bool ok = qvsheet::readPlainRows(xml.data(), xml.size(), kDepth, trace);
    calls = trace.calls;
    return ok;
}

bool expatRead(const std::string &xml, std::string &calls) {
    Trace trace;
    qvsheet::XmlParser parser(trace, kDepth);
    bool ok = parser.parse(qvsheet::kRunOpen, qvsheet::kRunOpenBytes, false) &&
              parser.parse(xml.data(), xml.size(), false) &&
              parser.parse(qvsheet::kRunClose, qvsheet::kRunCloseBytes, true);
    // Without the run's own element, which no handler knows.
    std::string open = "<qvsheet.rows>", close = "</qvsheet.rows>";
    calls = trace.calls.substr(open.size(), trace.calls.size() - open.size() - close.size());
    return ok;
}

TEST(PlainRows, ReadsThePlainFormAsExpatDoes) {
    const std::string runs[] = {
        "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" s=\"1\"><v>1.5</v></c>"
        "<c r=\"B1\" t=\"s\"><v>0</v></c></row>",
        "<x:row r = '2' ><x:c r=\"A2\" t=\"inlineStr\"><x:is><x:t>a b</x:t></x:is></x:c></x:row>",
        "<row r=\"3\">\n\t<c r=\"A3\"/>\n</row>\n<row r=\"4\" x:r=\"5\" q='\"'/>",
        "<c r=\"A1\" f=\"a>b/c\"/>text>with>gt",
        "",
    };
    for (const std::string &xml : runs) {
        std::string plain, expat;
        EXPECT_TRUE(plainRead(xml, plain)) << xml;
        EXPECT_TRUE(expatRead(xml, expat)) << xml;
        EXPECT_EQ(plain, expat) << xml;
    }
}

TEST(PlainRows, DeclinesWhatLiesOutsideItsFormAndFaults) {
    std::string deep;
    for (int i = 0; i < qvsheet::kMaxDepth; ++i) deep += "<a>";
    for (int i = 0; i < qvsheet::kMaxDepth; ++i) deep += "</a>";
    const std::string runs[] = {
        "<v>a&amp;b</v>", "<!-- note --><row r=\"1\"/>", "<v><![CDATA[1]]></v>", "<?pi x?>",
        "<t>caf\xC3\xA9</t>", "<v>1</v>\r\n", "<c r=\"A1\" r=\"B1\"/>", "<row><c></row></c>",
        "<row r=\"1\">", "<c r=\"A1\"s=\"1\"/>", "<c r/>", "<t>a]]>b</t>", "<c r=\"a\tb\"/>",
        "</row>", "<row r=\"1\"/><", "<1row/>", "<:row/>", "<row r=\"1\"><stop/></row>", deep,
    };
    for (const std::string &xml : runs) {
        std::string calls;
        EXPECT_FALSE(plainRead(xml, calls)) << xml;
    }
}

}  // namespace
