// Compiles one section's elements into tokens and text runs, by the kind of section: numbers,
// General, dates and times, fractions, or text.  Whatever the engine would not show as a
// spreadsheet user means it is refused here, with its column.
#include "sections.h"

#include <string>

#include "core/token_table.h"
#include "format_code.h"
#include "item_sink.h"

namespace qv::formatcode {

namespace {

using K = ElementKind;

std::string spelling(const Element &e) {
    switch (e.kind) {
        case K::Literal: return "text";
        case K::Digit: return std::string("'") + char(e.ch) + "'";
        case K::Point: return "'.'";
        case K::Comma: return "','";
        case K::Percent: return "'%'";
        case K::Exponent: return "E+";
        case K::General: return "General";
        case K::At: return "@";
        case K::Slash: return "'/'";
        case K::Colon: return "':'";
        case K::DateCode: return std::string(size_t(e.count), char(e.ch));
        case K::AmPm: return e.ch == 'A' ? "A/P" : e.ch == 'a' ? "a/p" : "AM/PM";
        case K::Elapsed: return "[" + std::string(size_t(e.count), char(e.ch)) + "]";
        case K::Named: {
            // Named elements come from the token table's bracketed names.
            const tokens::TokenInfo *t = tokens::findToken(uint32_t(e.value));
            return std::string("[") + (t && t->bracket ? t->bracket : "?") + "]";
        }
        case K::Colour: return "a colour";
        case K::Condition: return "a condition";
        case K::Fraction: return "a fraction";
        case K::SystemDate: return "[$-F800]";
        case K::SystemTime: return "[$-F400]";
        case K::LocaleTag: return "a locale code";
    }
    return "?";
}

// "/" and ":" are not counted, since they also occur in number sections: they turn into separators
// only when a real date or time code stands beside them. A bracketed token counts when the token
// table classes it as a date token.
bool isDateElement(const Element &e) {
    return e.kind == K::DateCode || e.kind == K::AmPm || e.kind == K::Elapsed ||
           (e.kind == K::Named &&
            tokens::tokenTraits(uint32_t(e.value)).kind == tokens::TokenKind::kDate);
}

// The test is a plain function pointer, so a lambda passed here must capture nothing. An empty
// section gives false.
bool any(const std::vector<Element> &b, bool (*test)(const Element &)) {
    for (const Element &e : b)
        if (test(e)) return true;
    return false;
}

// Literal text of an element that shows as text in any section.
bool literalText(const Element &e, std::u16string &text) {
    // The text is set only when the result is true. buildDate does not use this function, because
    // there "/" and ":" must become separator tokens that follow the settings, not fixed text.
    switch (e.kind) {
        case K::Literal: text = e.text; return true;
        case K::Slash: text = u"/"; return true;
        case K::Colon: text = u":"; return true;
        default: return false;
    }
}

// Any character other than "0" and "#" is taken as "?", so call this for Digit elements only.
int32_t digitCode(char32_t ch) {
    return ch == '0' ? FMT_TOKEN_DIGIT_ZERO
                     : ch == '#' ? FMT_TOKEN_DIGIT_OPTIONAL : FMT_TOKEN_DIGIT_SPACE;
}

// ---- numbers ----------------------------------------------------------------------------------

// Is there a digit placeholder of the mantissa (before any E+) from element i on?
bool digitFollows(const std::vector<Element> &b, size_t i) {
    // The search stops at E+ because the digits after it belong to the exponent. In "0.0,E+0" the
    // comma therefore counts as trailing the mantissa, and the refusal speaks of scaling in a
    // scientific format rather than of a misplaced comma.
    for (; i < b.size() && b[i].kind != K::Exponent; ++i)
        if (b[i].kind == K::Digit) return true;
    return false;
}
bool exponentFollows(const std::vector<Element> &b, size_t i) {
    for (; i < b.size(); ++i)
        if (b[i].kind == K::Exponent) return true;
    return false;
}

// More trailing commas would divide by more than 1E300.
constexpr int32_t kMaxScaleCommas = 100;

// Works in two passes: the first finds the integer part and whether it is grouped, the second
// checks each element and writes it in order. Scaling commas write no token and are only added to
// scaleCommas. "#,##0.0," gives the tokens for "#", grouping, "#", "#", "0", the point and "0",
// and adds 1 to scaleCommas.
void buildNumber(const std::vector<Element> &b, ItemSink &sink, int32_t &scaleCommas) {
    // The integer part ends at the point or the exponent.
    size_t intEnd = b.size();
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].kind == K::Point || b[i].kind == K::Exponent) {
            intEnd = i;
            break;
        }
    // Element indexes of the first and last integer placeholder; both stay -1 when there is none,
    // as in ".00". In "#,##0.00" they are 0 and 4. They mark where text would fall before or
    // inside the grouped digits.
    long first = -1, last = -1;
    for (size_t i = 0; i < intEnd; ++i)
        if (b[i].kind == K::Digit) {
            if (first < 0) first = long(i);
            last = long(i);
        }
    // The bounds check lets callers ask about the element after the last one, which a comma at the
    // end of the section does.
    auto isDigitAt = [&](size_t i) { return i < b.size() && b[i].kind == K::Digit; };
    bool grouping = false;
    for (size_t i = 1; i < intEnd; ++i)
        if (b[i].kind == K::Comma && isDigitAt(i - 1) && isDigitAt(i + 1)) grouping = true;

    bool seenPoint = false, seenExponent = false, seenPercent = false, groupingWritten = false;
    int32_t mantissaDigits = 0, exponentDigits = 0, exponentColumn = 0;
    std::u32string integerPlaceholders;
    for (size_t i = 0; i < b.size(); ++i) {
        const Element &e = b[i];
        std::u16string text;
        if (literalText(e, text)) {
            // The engine groups every digit of the text it has written when the integer part
            // ends, so text inside or before a grouped number must not hold digits.
            if (grouping && first >= 0) {
                // Between the first and last placeholder any text is refused, with or without
                // digits. Before the first one only digits matter, so "$" may stand in front of
                // "#,##0" but a quoted "2" may not. Text after the last integer placeholder passes
                // both tests.
                if (long(i) > first && long(i) < last)
                    throw CodeError(e.column, "text between grouped digit placeholders");
                bool digits = false;
                for (char16_t u : text) digits |= (u >= '0' && u <= '9');
                if (long(i) < first && digits)
                    throw CodeError(e.column, "digits in text before a grouped number");
            }
            sink.text(text, e.column);
            continue;
        }
        switch (e.kind) {
            case K::Digit:
                if (seenExponent) {
                    if (e.ch != '0')
                        throw CodeError(e.column, "only 0 placeholders after E+");
                    ++exponentDigits;
                } else {
                    ++mantissaDigits;
                    // Only placeholders before the point are kept, for the check of scientific
                    // formats at the end. For "##0.0E+0" this collects "##0".
                    if (!seenPoint) integerPlaceholders.push_back(e.ch);
                }
                sink.token(digitCode(e.ch), e.column);
                break;
            case K::Point:
                if (seenExponent) throw CodeError(e.column, "a decimal point in the exponent");
                if (seenPoint) throw CodeError(e.column, "a second decimal point");
                seenPoint = true;
                sink.token(FMT_TOKEN_DECIMAL_POINT, e.column);
                break;
            case K::Comma: {
                // A run of commas: between integer placeholders it groups; right after the
                // last placeholder of the mantissa each comma divides by 1000.
                size_t runStart = i, runEnd = i;
                while (runStart > 0 && b[runStart - 1].kind == K::Comma) --runStart;
                while (runEnd + 1 < b.size() && b[runEnd + 1].kind == K::Comma) ++runEnd;
                bool afterDigit = runStart > 0 && isDigitAt(runStart - 1);
                // The whole run is judged by its neighbours, so every comma of it gets the same
                // meaning. In "0.0,,\"M\"" the run follows a digit and no mantissa digit comes
                // later: each of the two commas passes here once and scaleCommas ends at 2, a
                // divisor of 1000000. In "#,##0" a digit follows directly, so the comma groups. A
                // comma with text after it and another placeholder behind that text is neither,
                // and is refused below.
                if (afterDigit && !isDigitAt(runEnd + 1) && !digitFollows(b, runEnd + 1)) {
                    if (seenExponent || exponentFollows(b, runEnd + 1))
                        throw CodeError(e.column, "trailing-comma scaling in a scientific "
                                                  "format");
                    if (++scaleCommas > kMaxScaleCommas)
                        throw CodeError(e.column, "more than " +
                                                      std::to_string(kMaxScaleCommas) +
                                                      " trailing commas");
                    break;
                }
                if (seenPoint || seenExponent)
                    throw CodeError(e.column, "',' after the decimal point (grouping belongs "
                                              "between integer placeholders)");
                if (!(afterDigit && isDigitAt(runEnd + 1)))
                    throw CodeError(e.column, "',' outside the digit placeholders (quote it to "
                                              "show a comma)");
                // Grouping applies to the whole integer part, so one token is enough: the second
                // comma of "#,###,##0" is accepted and writes nothing.
                if (!groupingWritten) sink.token(FMT_TOKEN_THOUSANDS, e.column);
                groupingWritten = true;
                break;
            }
            case K::Percent:
                if (seenPercent) throw CodeError(e.column, "a second '%'");
                seenPercent = true;
                sink.token(FMT_TOKEN_PERCENT, e.column);
                break;
            case K::Exponent:
                if (seenExponent) throw CodeError(e.column, "a second E+");
                // Counts the placeholders on both sides of the point, so ".0E+0" passes this check
                // while "E+0" does not.
                if (mantissaDigits == 0)
                    throw CodeError(e.column, "E+ needs digit placeholders before it");
                seenExponent = true;
                // The checks after the loop concern the exponent as a whole, so its column is kept
                // for their messages.
                exponentColumn = e.column;
                sink.token(FMT_TOKEN_EXPONENT, e.column);
                break;
            case K::Named:
                sink.token(e.value, e.column);
                break;
            case K::At:
                throw CodeError(e.column, "@ outside the text section (the text section is the "
                                          "last one, or the fourth)");
            default:
                throw CodeError(e.column, spelling(e) + " in a number section");
        }
    }
    if (seenExponent) {
        if (exponentDigits == 0)
            throw CodeError(exponentColumn, "E+ needs 0 placeholders after it");
        // The engine makes the exponent a multiple of the integer placeholders' count, which is
        // what leading "#"s ask for ("##0.0E+0"); leading "0"s ask for something else.
        for (size_t k = 0; k + 1 < integerPlaceholders.size(); ++k)
            if (integerPlaceholders[k] == '0')
                throw CodeError(exponentColumn, "a 0 before the last integer placeholder of a "
                                                "scientific format (write # there, e.g. "
                                                "##0.0E+0)");
    }
}

// A section that only ever receives 0 shows its "?" placeholders as blanks and its "#" as
// nothing, whatever the layout: so they become that text.  Its grouping and scaling commas have
// nothing to act on.  The "0" placeholders, the point, "%" and the exponent stay tokens (the
// point shows the separator of the settings).
std::vector<Element> asShownForZero(const std::vector<Element> &b) {
    std::vector<Element> out;
    bool exponent = false;
    for (const Element &e : b) {
        // From E+ on, every element is copied unchanged, so buildNumber still checks the
        // exponent's placeholders.
        exponent |= e.kind == K::Exponent;
        if (!exponent && e.kind == K::Digit && e.ch != '0') {
            // "#,##0.0?" becomes "0", the point, "0" and a blank: the three \"#\" and the comma
            // leave nothing. The blank keeps the column of its "?", so a later refusal can still
            // point into the code. A section of \"#\" alone ends up empty.
            if (e.ch == '?') out.push_back(Element{K::Literal, e.column, u" "});
            continue;
        }
        if (!exponent && e.kind == K::Comma) continue;
        out.push_back(e);
    }
    return out;
}

// ---- General ----------------------------------------------------------------------------------

void buildGeneral(const std::vector<Element> &b, ItemSink &sink) {
    for (const Element &e : b) {
        std::u16string text;
        if (literalText(e, text)) {
            sink.text(text, e.column);
        } else if (e.kind == K::General) {
            sink.token(FMT_TOKEN_GENERAL, e.column);
        } else if (e.kind == K::Percent) {
            sink.token(FMT_TOKEN_PERCENT, e.column);
        } else if (e.kind == K::Named && e.value != FMT_TOKEN_MASK_DIGITS) {
            // A section with General accepts text, \"%\" and bracketed tokens other than the digit
            // mask. Digit placeholders, points and commas reach the refusal, as General decides
            // the digits itself.
            sink.token(e.value, e.column);
        } else {
            throw CodeError(e.column, spelling(e) + " in a section with General");
        }
    }
}

// ---- dates and times --------------------------------------------------------------------------

// The date or time code before element i, and after it, skipping text and separators.
const Element *codeBefore(const std::vector<Element> &b, size_t i) {
    // Testing before the decrement lets the loop end at element 0 without the unsigned index
    // wrapping. The nearest code decides; AM/PM and bracketed tokens are passed over just as text
    // is.
    while (i-- > 0)
        if (b[i].kind == K::DateCode || b[i].kind == K::Elapsed) return &b[i];
    return nullptr;
}
const Element *codeAfter(const std::vector<Element> &b, size_t i) {
    for (++i; i < b.size(); ++i)
        if (b[i].kind == K::DateCode || b[i].kind == K::Elapsed) return &b[i];
    return nullptr;
}

bool isSeconds(const Element *e) {
    return e && (e->kind == K::DateCode || e->kind == K::Elapsed) && e->ch == 's';
}
bool isHours(const Element *e) {
    return e && (e->kind == K::DateCode || e->kind == K::Elapsed) && e->ch == 'h';
}

// The era codes follow the section's language: g and e the Japanese era and its year (ja), e the
// Taiwan calendar's year (zh-TW); b is the Buddhist year in any language.
int32_t eraToken(const Element &e, int32_t language) {
    const std::string code = spelling(e);
    if (e.ch == 'b') {
        if (e.count <= 2) return FMT_TOKEN_BUDDHIST_YEAR_2;
        if (e.count == 4) return FMT_TOKEN_BUDDHIST_YEAR_4;
        throw CodeError(e.column, code + " (Buddhist years are b, bb or bbbb)");
    }
    if (language == kLanguageTaiwan && e.ch == 'e') {
        if (e.count <= 2) return FMT_TOKEN_ROC_YEAR;
        throw CodeError(e.column, code + " (the year of the Taiwan calendar is e)");
    }
    if (language != kLanguageJapanese)
        throw CodeError(e.column, code + " (an era needs the language of its calendar: "
                                         "[$-411] for Japanese eras, [$-404] for the Taiwan "
                                         "year; an exponent is written E+)");
    if (e.ch == 'g') {
        static constexpr int32_t kEras[] = {FMT_TOKEN_ERA_LETTER, FMT_TOKEN_ERA_NAME_SHORT,
                                            FMT_TOKEN_ERA_NAME};
        if (e.count <= 3) return kEras[e.count - 1];
        throw CodeError(e.column, code + " (eras are g, gg or ggg)");
    }
    if (e.count <= 2) return e.count == 1 ? FMT_TOKEN_ERA_YEAR : FMT_TOKEN_ERA_YEAR_2;
    throw CodeError(e.column, code + " (the year of an era is e or ee)");
}

int32_t dateToken(const std::vector<Element> &b, size_t i, int32_t language) {
    const Element &e = b[i];
    std::string code = spelling(e);
    switch (e.ch) {
        case 'g':
        case 'e':
        case 'b': return eraToken(e, language);
        case 'd':
            if (e.count <= 4) {
                static constexpr int32_t kDays[] = {FMT_TOKEN_DAY, FMT_TOKEN_DAY_2,
                                                    FMT_TOKEN_WEEKDAY_NAME2,
                                                    FMT_TOKEN_WEEKDAY_NAME};
                return kDays[e.count - 1];
            }
            throw CodeError(e.column, code + " (days are d, dd, ddd or dddd)");
        case 'y':
            if (e.count == 2) return FMT_TOKEN_YEAR_2;
            if (e.count == 4) return FMT_TOKEN_YEAR_4;
            throw CodeError(e.column, code + " (years are yy or yyyy)");
        case 'h':
            if (e.count == 1) return FMT_TOKEN_HOUR;
            if (e.count == 2) return FMT_TOKEN_HOUR_2;
            throw CodeError(e.column, code + " (hours are h or hh)");
        case 's':
            if (e.count == 1) return FMT_TOKEN_SECOND;
            if (e.count == 2) return FMT_TOKEN_SECOND_2;
            throw CodeError(e.column, code + " (seconds are s or ss)");
        default: {  // 'm'
            if (e.count <= 2) {
                // Minutes after hours or before seconds, as spreadsheets read them.
                bool minutes = isHours(codeBefore(b, i)) || isSeconds(codeAfter(b, i));
                if (minutes) return e.count == 1 ? FMT_TOKEN_MINUTE : FMT_TOKEN_MINUTE_2;
                return e.count == 1 ? FMT_TOKEN_MONTH : FMT_TOKEN_MONTH_2;
            }
            if (e.count == 3) return FMT_TOKEN_MONTH_NAME2;
            if (e.count == 4) return FMT_TOKEN_MONTH_NAME;
            if (e.count == 5) return FMT_TOKEN_MONTH_INITIAL;
            throw CodeError(e.column, code + " (months are m, mm, mmm, mmmm or mmmmm)");
        }
    }
}

// The tokens of an elapsed unit: [h] is the elapsed mark and the hour token, the others have
// tokens of their own.
void elapsedTokens(const Element &e, ItemSink &sink) {
    if (e.ch == 'h' && e.count == 1) {
        sink.token(FMT_TOKEN_ELAPSED, e.column);
        sink.token(FMT_TOKEN_HOUR, e.column);
        return;
    }
    const bool two = e.count == 2;
    sink.token(e.ch == 'h'   ? FMT_TOKEN_ELAPSED_HOURS_2
               : e.ch == 'm' ? (two ? FMT_TOKEN_ELAPSED_MINUTES_2 : FMT_TOKEN_ELAPSED_MINUTES)
                             : (two ? FMT_TOKEN_ELAPSED_SECONDS_2 : FMT_TOKEN_ELAPSED_SECONDS),
               e.column);
}

// "ss.0", "ss.00", "ss.000": the point and its "0"s after seconds, one token that writes the
// settings' decimal separator and the digits.  Returns the index of the last "0".
constexpr size_t kMaxSecondPlaces = 3;
size_t secondFraction(const std::vector<Element> &b, size_t point, ItemSink &sink) {
    size_t end = point + 1;
    while (end < b.size() && b[end].kind == K::Digit && b[end].ch == '0') ++end;
    const size_t places = end - point - 1;
    if (end < b.size() && b[end].kind == K::Digit)
        throw CodeError(b[end].column, "fractions of a second are written with 0s (ss.00)");
    if (!isSeconds(codeBefore(b, point)))
        throw CodeError(b[point].column, "fractions of a second follow the seconds (ss.00)");
    if (places > kMaxSecondPlaces)
        throw CodeError(b[point + 1 + kMaxSecondPlaces].column,
                        "more than three places of a second");
    sink.token(FMT_TOKEN_SECOND_FRACTION_1 + int32_t(places) - 1, b[point].column);
    return end - 1;
}

int32_t amPmToken(const Element &e) {
    return e.ch == 'A'   ? FMT_TOKEN_AMPM_INITIAL
           : e.ch == 'a' ? FMT_TOKEN_AMPM_INITIAL_LOWER
                         : FMT_TOKEN_AMPM;
}

void buildDate(const std::vector<Element> &b, ItemSink &sink, int32_t language) {
    bool hasAmPm = false, hasHour = false, hasDigit = false;
    for (const Element &e : b) {
        hasAmPm |= e.kind == K::AmPm;
        hasHour |= isHours(&e);
        hasDigit |= e.kind == K::Digit;
    }
    // An era letter among digit placeholders is a letter of a number: "e" an exponent written
    // without its sign, "g" and "b" text to quote.
    for (const Element &e : b) {
        if (!hasDigit || e.kind != K::DateCode) continue;
        if (e.ch == 'e') throw CodeError(e.column, "e without + (an exponent is written E+)");
        if (e.ch == 'g' || e.ch == 'b')
            throw CodeError(e.column, "the letter '" + std::string(1, char(e.ch)) +
                                          "' needs quotes or a backslash");
    }
    int32_t lastColumn = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const Element &e = b[i];
        lastColumn = e.column;
        switch (e.kind) {
            case K::Literal: sink.text(e.text, e.column); break;
            case K::Slash: sink.token(FMT_TOKEN_DATE_SEP, e.column); break;
            case K::Colon: sink.token(FMT_TOKEN_TIME_SEP, e.column); break;
            case K::Comma: sink.text(u",", e.column); break;
            case K::Point:
                if (i + 1 < b.size() && b[i + 1].kind == K::Digit) {
                    i = secondFraction(b, i, sink);
                    break;
                }
                sink.text(u".", e.column);
                break;
            case K::DateCode: sink.token(dateToken(b, i, language), e.column); break;
            case K::AmPm: sink.token(amPmToken(e), e.column); break;
            case K::Elapsed: elapsedTokens(e, sink); break;
            case K::Named:
                if (e.value == FMT_TOKEN_MASK_DIGITS)
                    throw CodeError(e.column, "[MASK] in a date or time section");
                sink.token(e.value, e.column);
                break;
            default:
                throw CodeError(e.column, spelling(e) + " in a date or time section");
        }
    }
    // The hour tokens show a 12-hour clock unless the format holds the 24-hour token.
    if (hasHour && !hasAmPm) sink.token(FMT_TOKEN_24_HOUR, lastColumn);
}

// "[$-F800]dddd, mmmm dd, yyyy", "[$-F400]h:mm:ss AM/PM": the codes after the tag show how the
// writer's system showed its long date or time; here the host's settings show them: the token of
// the settings' long date or long time.
void buildSystem(const std::vector<Element> &b, ItemSink &sink) {
    const Element *tag = nullptr;
    for (const Element &e : b) {
        std::u16string text;
        if (e.kind == K::SystemDate || e.kind == K::SystemTime) {
            if (tag) throw CodeError(e.column, "a second system date or time format");
            tag = &e;
        } else if (!isDateElement(e) && !literalText(e, text) && e.kind != K::Comma &&
                   e.kind != K::Point) {
            throw CodeError(e.column, spelling(e) + " beside the system's date or time format");
        }
    }
    sink.token(tag->kind == K::SystemDate ? FMT_TOKEN_SYSTEM_LONG_DATE
                                          : FMT_TOKEN_SYSTEM_LONG_TIME,
               tag->column);
}

// ---- fractions --------------------------------------------------------------------------------

// The most "?" of a best fraction's denominator: the engine's codes go up to three digits.
constexpr size_t kMaxDenominatorPlaceholders = 3;

// The fraction token of the denominator; a written denominator other than the six of their own
// codes is the written-denominator token, and its word follows.
void fractionTokens(const Element &f, ItemSink &sink) {
    if (f.value == 0) {
        if (f.denominator.size() > kMaxDenominatorPlaceholders)
            throw CodeError(f.column, "a denominator of more than three digits");
        sink.token(FMT_TOKEN_FRACTION_1 + int32_t(f.denominator.size()) - 1, f.column);
        return;
    }
    switch (f.value) {
        case 2: sink.token(FMT_TOKEN_FRACTION_HALVES, f.column); return;
        case 4: sink.token(FMT_TOKEN_FRACTION_QUARTERS, f.column); return;
        case 8: sink.token(FMT_TOKEN_FRACTION_EIGHTHS, f.column); return;
        case 16: sink.token(FMT_TOKEN_FRACTION_SIXTEENTHS, f.column); return;
        case 10: sink.token(FMT_TOKEN_FRACTION_TENTHS, f.column); return;
        case 100: sink.token(FMT_TOKEN_FRACTION_HUNDREDTHS, f.column); return;
        default: break;
    }
    if (f.value > FMT_MAX_FIXED_DENOMINATOR)
        throw CodeError(f.column, "a denominator above " +
                                      std::to_string(FMT_MAX_FIXED_DENOMINATOR));
    sink.token(FMT_TOKEN_FRACTION_DENOMINATOR, f.column);
    sink.token(FMT_DENOMINATOR_WORD | f.value, f.column);
}

void placeholderTokens(const std::u16string &placeholders, ItemSink &sink, int32_t column) {
    for (char16_t ch : placeholders) sink.token(digitCode(ch), column);
}

// A comma of a fraction section groups the whole part when it stands between two of its
// placeholders; anywhere else it is refused.  The numerator and the denominator are not grouped,
// and a trailing comma, which scales a number by 1000, has no whole part to scale: spreadsheets
// either refuse it there or show it as nothing.  `at` is the fraction's element.
void checkFractionComma(const std::vector<Element> &b, size_t i, size_t at) {
    const int32_t column = b[i].column;
    if (i > at) {
        if (i == at + 1)
            throw CodeError(column, "',' in a fraction's denominator (only the whole part is "
                                    "grouped)");
        throw CodeError(column, "',' after the fraction (quote it to show a comma)");
    }
    size_t runStart = i, runEnd = i;
    while (runStart > 0 && b[runStart - 1].kind == K::Comma) --runStart;
    while (runEnd + 1 < b.size() && b[runEnd + 1].kind == K::Comma) ++runEnd;
    if (runEnd + 1 == at)
        throw CodeError(column, "',' in a fraction's numerator (only the whole part is grouped)");
    if (runStart == 0 || b[runStart - 1].kind != K::Digit)
        throw CodeError(column, "',' outside the digit placeholders (quote it to show a comma)");
    if (b[runEnd + 1].kind != K::Digit)
        throw CodeError(column, "trailing-comma scaling in a fraction section (quote it to show "
                                "a comma)");
}

// Text, the whole part's placeholders (grouped when commas stand between them), text, the
// fraction, text.  The tokens keep that layout for the spreadsheet's display, the thousands
// token where the first grouping comma stands, as in numbers; the engine's rules show only the
// fraction token's text.
void buildFraction(const std::vector<Element> &b, ItemSink &sink) {
    size_t at = 0;
    while (b[at].kind != K::Fraction) ++at;
    const Element &f = b[at];
    // The commas first: one in the numerator says more than the placeholders it splits off.
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].kind == K::Comma) checkFractionComma(b, i, at);
    long wholeEnd = -1;  // one past the whole part's last placeholder or comma, once there is one
    for (size_t i = 0; i < b.size(); ++i) {
        const Element &e = b[i];
        std::u16string text;
        if (i == at || literalText(e, text)) continue;
        if (e.kind == K::Fraction)
            throw CodeError(e.column, "a second fraction in one section");
        if (e.kind == K::Comma) {  // between two placeholders of the whole part
            wholeEnd = long(i) + 1;
            continue;
        }
        if (e.kind != K::Digit)
            throw CodeError(e.column, spelling(e) + " in a fraction section");
        if (i > at)
            throw CodeError(e.column, "digit placeholders after the fraction");
        if (wholeEnd >= 0 && long(i) != wholeEnd)
            throw CodeError(e.column, "digit placeholders apart from the whole part and the "
                                      "fraction");
        wholeEnd = long(i) + 1;
    }
    bool groupingWritten = false;
    for (size_t i = 0; i < b.size(); ++i) {
        const Element &e = b[i];
        std::u16string text;
        if (i == at) {
            placeholderTokens(f.text, sink, f.column);
            fractionTokens(f, sink);
            placeholderTokens(f.denominator, sink, f.column);
        } else if (e.kind == K::Comma) {
            if (!groupingWritten) sink.token(FMT_TOKEN_THOUSANDS, e.column);
            groupingWritten = true;
        } else if (e.kind == K::Digit) {
            sink.token(digitCode(e.ch), e.column);
        } else if (literalText(e, text)) {
            sink.text(text, e.column);
        }
    }
}

// ---- text -------------------------------------------------------------------------------------

void buildText(const std::vector<Element> &b, ItemSink &sink, Section &s) {
    for (const Element &e : b) {
        std::u16string text;
        if (literalText(e, text)) {
            sink.text(text, e.column);
        } else if (e.kind == K::Point || e.kind == K::Comma) {
            sink.text(e.kind == K::Point ? u"." : u",", e.column);
        } else if (e.kind == K::At || e.kind == K::General) {
            // General in the text section shows the text, as "@" does: spreadsheets write
            // codes like "0;-0;0;General" and show their text cells unchanged.
            sink.token(FMT_TOKEN_NUMBER_TEXT, e.column);
            ++s.placeholders;
        } else {
            throw CodeError(e.column, spelling(e) + " in the text section (it shows text and "
                                                    "@ only)");
        }
    }
}

}  // namespace

Section buildSection(const SectionText &text, const std::vector<Element> &elements,
                     int32_t index, SectionRole role, std::vector<uint16_t> &units) {
    bool isText = role == SectionRole::Text;
    Section s;
    s.column = text.column;
    ItemSink sink(units, index, role == SectionRole::Text);
    std::vector<Element> body;
    int32_t colour = 0, colourColumn = 0, language = 0;
    for (const Element &e : elements) {
        if (e.kind == K::LocaleTag) {
            language = e.value;
        } else if (e.kind == K::Colour) {
            if (colour) throw CodeError(e.column, "a second colour in one section");
            colour = e.value;
            colourColumn = e.column;
        } else if (e.kind == K::Condition) {
            if (s.hasCondition) throw CodeError(e.column, "a second condition in one section");
            s.hasCondition = true;
            s.conditionOperator = e.value;
            s.conditionBound = e.bound;
            s.conditionColumn = e.column;
        } else {
            body.push_back(e);
        }
    }

    s.colour = colour;
    if (isText) {
        // The text path passes over a colour item and gives no colour back, so the compiler
        // reports the text section's colour to the host (QVFCTextSectionColor); the item stays
        // for hosts that read the items themselves.
        if (colour) sink.colour(colour, colourColumn);
        if (s.hasCondition) throw CodeError(s.conditionColumn, "a condition in the text section");
        s.kind = SectionKind::Text;
        buildText(body, sink, s);
    } else {
        if (colour) sink.colour(colour, colourColumn);
        if (any(body, [](const Element &e) {
                return e.kind == K::SystemDate || e.kind == K::SystemTime;
            })) {
            s.kind = SectionKind::Date;
            buildSystem(body, sink);
        } else if (any(body, [](const Element &e) { return e.kind == K::Fraction; })) {
            s.kind = SectionKind::Fraction;
            buildFraction(body, sink);
        } else if (any(body, isDateElement)) {
            s.kind = SectionKind::Date;
            buildDate(body, sink, language);
        } else if (any(body, [](const Element &e) { return e.kind == K::General; })) {
            s.kind = SectionKind::General;
            buildGeneral(body, sink);
        } else {
            if (role == SectionRole::ZeroOnly) body = asShownForZero(body);
            s.kind = body.empty() ? SectionKind::Empty : SectionKind::Number;
            buildNumber(body, sink, s.scaleCommas);
        }
    }
    s.items = sink.finish();
    s.literalUnits = sink.literalUnits();
    return s;
}

std::vector<QVFCItem> generalItems(int32_t index) {
    // Builds the single General token by hand, without a sink. The zeroed item leaves the column
    // at 0, since no construct of the code stands behind it, and the listing then shows no column.
    QVFCItem it{};
    it.type = FMT_ITEM_TOKEN;
    it.words[0] = FMT_TOKEN_GENERAL;
    it.section = index;
    return {it};
}

}  // namespace qv::formatcode
