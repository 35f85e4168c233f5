// The engine's own contenders (cached formats under each rule set), the table of all contenders
// and the cases that compare them.
#include "contenders.h"

namespace qvbench {

const RuleSet kRuleSets[2] = {{"engine", "engine rules", 0},
                              {"spreadsheet", "spreadsheet display",
                               FMT_NUMBER_SPREADSHEET_DISPLAY}};

const std::vector<double> &valueSet(ValueSet set) {
    return set == ValueSet::Amounts ? amounts() : serialDates();
}

namespace {

// A cached format of formats() through FMTFormatNumber with the numberOptions of a rule set,
// on a context of its own.
class Ours final : public Formatter {
public:
    Ours(int32_t Formats::*format, int32_t numberOptions)
        : format_(formats().*format), numberOptions_(numberOptions) {
        // The first call compiles the format and leaves it in the cache.
        Ours::format(0.0);
    }
    size_t format(double value) override {
        int32_t attribute = 0, color = 0;
        return length_ = size_t(FMTFormatNumber(context_.get(), 0, text_, 256, format_, value,
                                                kSerialDayOffset, FMT_DATE_1900_LEAP_DAY,
                                                numberOptions_, &attribute, &color, kCacheKey,
                                                nullptr, 0, 0));
    }
    std::string text() const override {
        std::string utf8;
        for (size_t i = 0; i < length_; ++i) {
            const uint32_t u = text_[i];
            if (u < 0x80) {
                utf8 += char(u);
            } else if (u < 0x800) {
                utf8 += char(0xC0 | (u >> 6));
                utf8 += char(0x80 | (u & 0x3F));
            } else {  // the engine's texts hold no surrogate pairs worth joining here
                utf8 += char(0xE0 | (u >> 12));
                utf8 += char(0x80 | ((u >> 6) & 0x3F));
                utf8 += char(0x80 | (u & 0x3F));
            }
        }
        return utf8;
    }

private:
    ThreadContext context_;
    int32_t format_;
    int32_t numberOptions_;
    uint16_t text_[kOutputUnits];
    size_t length_ = 0;
};

struct OurCase {
    const char *code;
    int32_t Formats::*format;
    ValueSet values;
};

// The formats timed under both rule sets.  The date format has no number for the rules to
// change, so it is timed under the engine's alone.
const OurCase kOurCases[] = {
    {"#,##0.00", &Formats::grouped, ValueSet::Amounts},
    {"0.00", &Formats::twoDecimals, ValueSet::Amounts},
    {"0.00E+00", &Formats::scientific, ValueSet::Amounts},
    {"General", &Formats::general, ValueSet::Amounts},
    {"#,##0.00;(#,##0.00)", &Formats::twoSections, ValueSet::Amounts},
    {"yyyy-mm-dd hh:mm", &Formats::dateTime, ValueSet::SerialDates},
    // Formats of several sections and their first sections alone, counted for the report.
    {"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)", &Formats::accounting,
     ValueSet::Amounts},
    {"_($* #,##0.00_)", &Formats::accountingFirst, ValueSet::Amounts},
    {"$#,##0.00;[Red]($#,##0.00);$0.00", &Formats::currency, ValueSet::Amounts},
    {"$#,##0.00", &Formats::currencyFirst, ValueSet::Amounts},
};

std::string ourBenchmark(const RuleSet &rules, const std::string &code) {
    return std::string("Rules/") + rules.name + "/" + code;
}

std::vector<Contender> build() {
    std::vector<Contender> all;
    for (const OurCase &c : kOurCases) {
        for (const RuleSet &rules : kRuleSets) {
            if (c.values == ValueSet::SerialDates && rules.numberOptions) continue;
            all.push_back(makeContender<Ours>(ourBenchmark(rules, c.code),
                                              std::string("ours, ") + rules.label,
                                              c.values, c.format, rules.numberOptions));
        }
    }
    addPeers(all);
    return all;
}

// The peers of each case, by benchmark name; those not built on this target are dropped.
std::vector<ComparedCase> buildCases() {
    const std::vector<std::string> fixed2 = {
        "Peers/to_chars_fixed_2", "Peers/snprintf_%.2f", "Peers/fmt_{:.2f}",
        "Peers/fmt_compile_{:.2f}"};
    std::vector<std::string> grouped = fixed2;
    grouped.insert(grouped.end(),
                   {"Peers/snprintf_%'.2f_en_US", "Peers/fmt_{:.2Lf}_en_US",
                    "Peers/icu_LocalizedNumberFormatter_.00", "Peers/icu_DecimalFormat_#,##0.00"});
    std::vector<ComparedCase> cases = {
        {"#,##0.00", {}, grouped},
        {"0.00", {}, fixed2},
        {"0.00E+00", {},
         {"Peers/to_chars_scientific_2", "Peers/snprintf_%.2e", "Peers/fmt_{:.2e}",
          "Peers/fmt_compile_{:.2e}", "Peers/icu_DecimalFormat_0.00E+00"}},
        {"General", {},
         {"Peers/to_chars_shortest", "Peers/snprintf_%.11g", "Peers/fmt_{}",
          "Peers/fmt_{:L}_en_US", "Peers/icu_LocalizedNumberFormatter_default"}},
        {"#,##0.00;(#,##0.00)", {}, {}},
        {"yyyy-mm-dd hh:mm", {},
         {"Peers/strftime_gmtime_r", "Peers/fmt_{:%Y-%m-%d_%H:%M}_gmtime_r",
          "Peers/icu_SimpleDateFormat"}},
    };
    for (ComparedCase &c : cases) {
        for (const RuleSet &rules : kRuleSets) {
            const std::string ours = ourBenchmark(rules, c.code);
            if (findContender(ours)) c.ours.push_back(ours);
        }
        std::vector<std::string> built;
        for (const std::string &peer : c.peers)
            if (findContender(peer)) built.push_back(peer);
        c.peers = built;
    }
    return cases;
}

}  // namespace

const std::vector<Contender> &contenders() {
    static const std::vector<Contender> all = build();
    return all;
}

const Contender *findContender(const std::string &benchmark) {
    for (const Contender &c : contenders())
        if (c.benchmark == benchmark) return &c;
    return nullptr;
}

const std::vector<ComparedCase> &comparedCases() {
    static const std::vector<ComparedCase> cases = buildCases();
    return cases;
}

}  // namespace qvbench
