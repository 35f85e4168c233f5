#!/usr/bin/env bash
# qvfmt end to end: each mode, each locale, batch mode with bad lines, exit statuses, streams.
set -u
q="$1"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# expect NAME EXPECTED ACTUAL
expect() {
  if [[ "$2" != "$3" ]]; then
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
# status NAME EXPECTED-STATUS COMMAND...
status() {
  local name=$1 want=$2
  shift 2
  "$@" >/dev/null 2>&1
  expect "$name (exit status)" "$want" "$?"
}

# --- usage, the format code's refusals --------------------------------------------------------
status "help" 0 "$q" --help
expect "help text" "usage: qvfmt [options] FORMAT [VALUE...]" "$("$q" --help | head -1)"
status "no format" 2 "$q"
status "unknown option" 2 "$q" --frobnicate 0 1
status "unknown locale" 2 "$q" --locale xx-XX 0 1
status "refused code" 2 "$q" 'h:mm:ss.0000' 1
expect "refusal names the column" \
  "qvfmt: format code, column 12: more than three places of a second" \
  "$("$q" 'h:mm:ss.0000' 1 2>&1 >/dev/null | head -1)"
expect "refusal shows where" "             ^" "$("$q" 'h:mm:ss.0000' 1 2>&1 >/dev/null | sed -n 3p)"
expect "trailing-comma scaling" $'123K\n2.5M' \
  "$("$q" '[>=1000000]0.0,,"M";#,##0,"K"' 123456 2500000)"
expect "explain" "    0  condition   value < bound -> section 2, absolute value" \
  "$("$q" --explain '0;[Red]0' | sed -n 4p)"
# The denominator 47 ends in the byte of "/": its word is still a denominator.
expect "explain, a written denominator" \
  "    4  token 65583   denominator word (the denominator in its low 16 bits) column 4" \
  "$("$q" --explain '# ?/47' | sed -n 8p)"

"$q" --help >/dev/full 2>/dev/null
expect "help, output failed (exit status)" 1 "$?"
expect "help, output failed" "qvfmt: writing the output failed" "$("$q" --help 2>&1 >/dev/full)"
expect "-h, output failed" "qvfmt: writing the output failed" "$("$q" -h 2>&1 >/dev/full)"
"$q" --explain '#,##0.00' >/dev/full 2>"$tmp/err"
expect "explain, output failed (exit status)" 1 "$?"
expect "explain, output failed" "qvfmt: writing the output failed" "$(cat "$tmp/err")"
"$q" '0.00' 1 2 >/dev/full 2>"$tmp/err"
expect "values, output failed (exit status)" 1 "$?"
expect "values, output failed" "qvfmt: writing the output failed" "$(cat "$tmp/err")"

# --- after "--" nothing is an option ----------------------------------------------------------
expect "-- ends the options" $'\n\n-5' "$("$q" General -- -h --help -5 2>/dev/null)"
status "-- ends the options" 1 "$q" General -- -h --help -5
named=$'qvfmt: value 1: "-h": not a number, date or time\n'
named+=$'qvfmt: value 2: "--help": not a number, date or time'
expect "-- then option-like values are named" "$named" \
  "$("$q" General -- -h --help -5 2>&1 >/dev/null)"
expect "-- then an option-like text" "--color" "$("$q" --text '@' -- --color)"
expect "-- then an option-like format code" "qvfmt: format code, column 3: " \
  "$("$q" -- --x 1 2>&1 | head -1 | cut -c1-30)"

# --- what messages echo of values, codes and arguments ----------------------------------------
x58=$(printf 'x%.0s' {1..58})
x59=${x58}x
expect "echo: control characters and malformed UTF-8 escaped" \
  'qvfmt: value 1: "a\x1B[31mb\xFF\xC3é\u009B\x7F": not a number, date or time' \
  "$("$q" 0 "$(printf 'a\e[31mb\xff\xc3\xc3\xa9\xc2\x9b\x7f')" 2>&1)"
expect "echo: cut after 60 characters, not within one" \
  "qvfmt: value 1: \"${x59}é...\": not a number, date or time" "$("$q" 0 "${x59}ééé" 2>&1)"
expect "echo: an escape is not cut" "qvfmt: value 1: \"${x58}...\": not a number, date or time" \
  "$("$q" 0 "$x58$(printf '\e')x" 2>&1)"
expect "echo: a line of input" 'qvfmt: line 1: "\x07x": not a number, date or time' \
  "$(printf '\ax\r\n' | "$q" 0 2>&1)"
expect "echo: a refused code" \
  $'qvfmt: format code, column 3: a control character (U+001B)\n  0"\\x1B[2J"\n    ^' \
  "$("$q" "$(printf '0"\e[2J"')" 1 2>&1)"
expect "echo: a long code around its column" \
  "  ...${x58:0:47}\"x" "$("$q" "$(printf '%0200d' 0)\"x" 1 2>&1 | sed -n 2p | tr 0 x)"
expect "echo: the caret under the column" "$(printf '%53s' '^')" \
  "$("$q" "$(printf '%0200d' 0)\"x" 1 2>&1 | sed -n 3p)"
expect "echo: an unknown option" "qvfmt: unknown option: --x=\x1B]0;t\x07" \
  "$("$q" "--x=$(printf '\e]0;t\a')" 2>&1 | head -1)"

# --- format codes, both locales ---------------------------------------------------------------
expect "two sections" $'1,234,567.89\n(42.50)\n0.00' \
  "$("$q" '#,##0.00;[Red](#,##0.00)' 1234567.891 -42.5 0)"
expect "colour of the negative section" $'-\t1.50\nRed\t(1.50)' \
  "$("$q" --color '0.00;[Red](0.00)' 1.5 -1.5)"
expect "colour of the text section" $'Blue\tNote: x' "$("$q" --color --text '0;[Blue]"Note: "@' x)"
expect "numbers, de-DE" "1.234,50 €" "$("$q" --locale de-DE '#,##0.00 [CUR]' 1234.5)"
expect "grouped fractions, de-DE" $'12.345 1/2\n1.000    \n-1.234.567 3/4' \
  "$("$q" --locale de-DE '#,##0 ?/?' 12345.5 999.9999 -1234567.75)"
expect "dates from ISO values" "2004-01-05 13:07" "$("$q" 'yyyy-mm-dd hh:mm' 2004-01-05T13:07:09)"
expect "names, de-DE" "Montag, 5. Januar 2004" \
  "$("$q" --locale de-DE 'dddd, d. mmmm yyyy' 2004-01-05)"
expect "separators, de-DE" "05.01.2004 13:07" \
  "$("$q" --locale de-DE 'dd/mm/yyyy hh:mm' 2004-01-05T13:07)"
expect "1904 dates" "2004-01-05" "$("$q" --date-system 1904 'yyyy-mm-dd' 2004-01-05)"
expect "times" "1:07 PM" "$("$q" 'h:mm AM/PM' 13:07)"
expect "negative values as arguments" "-42.5" "$("$q" 'General' -42.5)"

# --- batch mode: values from standard input ---------------------------------------------------
printf '0.5\nabc\n3.14159\r\n\n2.75' | "$q" '# ?/?' >"$tmp/out" 2>"$tmp/err"
expect "batch exit status" 1 "$?"
expect "batch output keeps a line per value" $' 1/2\n\n3 1/7\n\n2 3/4' "$(cat "$tmp/out")"
expect "batch errors name their lines" \
  $'qvfmt: line 2: "abc": not a number, date or time\nqvfmt: line 4: "": an empty value' \
  "$(cat "$tmp/err")"
printf '1\n2\n' | "$q" '# ?/?' >/dev/null 2>&1
expect "clean batch exit status" 0 "$?"
{ echo 0.5; head -c 20000 /dev/zero | tr '\0' 7; echo; echo 0.25; } |
  "$q" '# ?/4' >"$tmp/out" 2>"$tmp/err"
expect "an overlong line is skipped" $' 2/4\n\n 1/4' "$(cat "$tmp/out")"
expect "an overlong line is named" "qvfmt: line 2: \"\": a line longer than 16384 bytes" \
  "$(cat "$tmp/err")"
{ printf '%16384s\r\n' x; printf '%16385s\r\n' x; printf '%16384s\r' x; } |
  "$q" --text '@"|"' >"$tmp/out" 2>"$tmp/err"
expect "16384 bytes and CRLF are a line" "16385 0 16385" \
  "$(awk '{ printf "%s%d", (NR > 1 ? " " : ""), length($0) }' "$tmp/out")"
expect "16385 bytes and CRLF are too long" \
  "qvfmt: line 2: \"\": a line longer than 16384 bytes" "$(cat "$tmp/err")"
seq 1.5 1 200000.5 | "$q" '# ?/2' >"$tmp/out"
expect "a long batch streams through" "200000 1/2" "$(tail -1 "$tmp/out")"
expect "a long batch keeps every line" 200000 "$(wc -l <"$tmp/out")"

# --- values: numbers, dates and times in both date systems ------------------------------------
expect "ISO dates" "1/5/2004 " "$("$q" --display date 2004-01-05)"
expect "serial numbers" "1/5/2004 " "$("$q" --display date 37991)"
expect "1904 date system" "1/5/2004 " "$("$q" --display date --date-system 1904 2004-01-05)"
expect "1904 serial numbers" "1/5/2004 " "$("$q" --display date --date-system 1904 36529)"
expect "the leap day of 1900" "3/1/1900 " "$("$q" --display date 1900-03-01)"
expect "times of day" "13:07:09 " "$("$q" --display time 13:07:09)"
expect "times of day from serials" \
  $'0:00:00 \n0:00:00 \n13:07:09 \n18:00:00 \n18:00:00 \n0:00:00 ' \
  "$("$q" --display time -- 2004-01-05 37991 2004-01-05T13:07:09 37991.75 -0.25 -1e-20)"
"$q" --display general 1 1e200 -1e200 1e-200 >"$tmp/out" 2>"$tmp/err"
expect "beyond the fixed display types (exit status)" 1 "$?"
expect "beyond the fixed display types: an empty line each" "1|||" "$(paste -sd'|' "$tmp/out")"
expect "beyond the fixed display types: named" \
  "qvfmt: value 2: \"1e200\": a number too large or too small for the fixed display types" \
  "$(head -1 "$tmp/err")"
expect "beyond the fixed display types: each" 3 "$(wc -l <"$tmp/err")"
status "fixed beyond the display types" 1 "$q" --display fixed:2 1e130
status "no 30 February" 1 "$q" --display date 2004-02-30
status "before the 1900 system" 1 "$q" --display date 1899-12-31
status "hex is no number" 1 "$q" --display general 0x10
status "no infinity" 1 "$q" --display general 1e999

# --- fixed display types, both locales --------------------------------------------------------
expect "fixed with grouping" "1,234,567.89" "$("$q" --display fixed:2 --grouping 1234567.891)"
expect "fixed with grouping, de-DE" "1.234.567,89" \
  "$("$q" --locale de-DE --display fixed:2 --grouping 1234567.891)"
expect "currency, en-US" '($5.50)' "$("$q" --display currency:2 --parens -5.5)"
expect "currency after the number, de-DE" "1234,50 €" \
  "$("$q" --locale de-DE --display currency:2 1234.5)"
expect "percent" "12.3%" "$("$q" --display percent:1 0.123)"
expect "scale" "12.35" "$("$q" --display fixed:2 --scale 0.01 1234.5)"
expect "mark shown by --color" $'mark\t-1.00' "$("$q" --color --display fixed:2 --mark -1)"
expect "date, de-DE" "5.1.2004 " "$("$q" --locale de-DE --display date 2004-01-05)"
expect "date and time with weekday, de-DE" "Montag 5.1.2004 13:07:09 " \
  "$("$q" --locale de-DE --display datetime --weekday 2004-01-05T13:07:09)"
expect "12-hour time" "1:07:09 PM " "$("$q" --display time --12-hour 13:07:09)"
expect "boolean" "TRUE FALSE" "$("$q" --display boolean 1 0 | paste -sd' ')"
expect "boolean, de-DE" "WAHR" "$("$q" --locale de-DE --display boolean 1)"

# --- fills to a width -------------------------------------------------------------------------
acc='_($* #,##0.00_);_($* (#,##0.00);_($* "-"??_);_(@_)'
expect "accounting without a width" $' $1,234.50 \n $(1,234.50)\n $-   ' \
  "$("$q" "$acc" 1234.5 -1234.5 0)"
expect "accounting filled to 14" $' $   1,234.50 \n $  (1,234.50)\n $        -   ' \
  "$("$q" --width 14 "$acc" 1234.5 -1234.5 0)"
expect "wider than the width: unchanged" "123456789" "$("$q" --width 4 '0*-' 123456789)"
expect "a fill in front, a character beyond the basic plane" \
  $'....5\n5\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E' \
  "$("$q" --width 5 '*.0' 5; "$q" --width 3 $'0*\xF0\x9D\x84\x9E' 5)"
expect "no fill: unchanged" "5" "$("$q" --width 8 '0' 5)"
expect "a text section's fill" "ab----" "$("$q" --text --width 6 '0;0;0;@*-' ab)"
# General in the text section shows the text as "@" does (a real workbook's code).
conditional='[<=-25]General;[>=25]General;General;General\ '
expect "General in the text section shows the text" "foo " "$("$q" --text "$conditional" foo)"
expect "beside it, a section chosen by <= shows no sign" "26" "$("$q" "$conditional" -- -26)"
expect "explain shows the code as it is" "2 items:" "$("$q" --explain --width 5 '0*-' | sed -n 3p)"
status "width without a code" 2 "$q" --display fixed:2 --width 5 1
status "width 0" 2 "$q" --width 0 '0*-' 1
status "a code that holds the marker" 2 "$q" --width 5 $'0\xEF\xBF\xBF' 1
status "a text that holds the marker" 1 "$q" --text --width 5 '@*-' $'a\xEF\xBF\xBF'

# Options the mode or the display type does not read are refused, not ignored.
status "scale with a date type" 2 "$q" --display date --scale 500 38
expect "scale with a date type, the message" \
  "qvfmt: --grouping, --parens, --mark and --scale go with the number types: "\
"general, currency, percent, scientific, fixed" \
  "$("$q" --display date --scale 500 38 2>&1 | head -1)"
status "grouping with boolean" 2 "$q" --display boolean --grouping 1
status "weekday with a number type" 2 "$q" --display fixed:2 --weekday 1
status "12-hour with a date alone" 2 "$q" --display date --12-hour 2004-01-05
status "weekday with a time alone" 2 "$q" --display time --weekday 13:07
status "grouping without --display" 2 "$q" --grouping '#,##0' 1
status "lower without --counter" 2 "$q" --lower --display fixed:2 1

# --- counters ---------------------------------------------------------------------------------
expect "roman" $'CMXCIV\nXIV' "$("$q" --counter roman 1994 14)"
expect "letters, lower case" "ab" "$("$q" --counter letters --lower 28)"
expect "decimal with a leading zero" "07" "$("$q" --counter decimal --leading-zero 7)"
status "counters take whole numbers" 1 "$q" --counter decimal 1.5

# --- text values through the text section -----------------------------------------------------
expect "text section" "Total: 5 units" "$("$q" --text '0;0;0;"Total: "@" units"' 5)"
expect "text without a text section" "as is" "$("$q" --text '0.00' 'as is')"
expect "text in UTF-8" "«Grüße» €" "$(printf 'Grüße\n' | "$q" --text '"«"@"» €"')"
printf 'ok\n\xff\n' | "$q" --text '@' >"$tmp/out" 2>"$tmp/err"
expect "malformed UTF-8 is a bad line" 'qvfmt: line 2: "\xFF": not valid UTF-8' "$(cat "$tmp/err")"
seq 1 9000 | "$q" --text '@"!"' >"$tmp/out"
expect "many texts" "9000!" "$(tail -1 "$tmp/out")"

# --- colours of the chosen section ------------------------------------------------------------
expect "colour of each section" $'Blue\nRed\n-' \
  "$("$q" --color '[Blue]# ?/2;[Red]# ?/2;# ?/2' 1.5 -1.5 0 | cut -f1)"
expect "colour by condition" $'Green\nYellow' \
  "$("$q" --color '[Green][<10]# ?/2;[Yellow]# ?/2' 5 50 | cut -f1)"
expect "conditions pass the signed value (engine rules)" $'-5\n50' \
  "$("$q" --engine-rules '[<10]# ?/2;# ?/2' -5 50)"
expect "the spreadsheet's display by default" $'11.66666667\n1.23457E+11\n1.' \
  "$("$q" General 11.666666666666666 123456789012; "$q" '0.##' 1; "$q" '#,###' 0)"
expect "--engine-rules: the engine's own" $'11.66667\n123456789012\n1.00\n0' \
  "$("$q" --engine-rules General 11.666666666666666 123456789012
     "$q" --engine-rules '0.##' 1; "$q" --engine-rules '#,###' 0)"
expect "--explain names the rule set" "numbers shown by: engine rules (--engine-rules)" \
  "$("$q" --engine-rules --explain '0.00' | tail -1)"
expect "a scaled section chosen by < shows no minus sign either" $'neg 7.7M\n-neg 7.7M' \
  "$("$q" '[<0]"neg "0.0,,"M";0' -7654321; "$q" --engine-rules '[<0]"neg "0.0,,"M";0' -7654321)"
expect "a section chosen by < shows no minus sign" $'5\n-1\n50' \
  "$("$q" '[<-1]0;0' -5 -1 50)"
expect "the negative section gets the absolute value" $'5\n5 1/2' \
  "$("$q" --engine-rules '# ?/2;# ?/2' 5 -5.5)"

# --- a text the engine cut at 255 units is shown, and named -----------------------------------
cut="qvfmt: value 2: \"1e200\": the text is cut at 255 units, the most the engine writes"
expect "a cut text is named" "$cut" "$("$q" '#,##0.00' 5 1e200 2>&1 >/dev/null)"
status "a cut text fails" 1 "$q" '#,##0.00' 1e200
expect "a cut text is shown" $'5.00\n255' \
  "$("$q" '#,##0.00' 5 1e200 2>/dev/null | awk '{print NR == 1 ? $0 : length}')"
expect "a cut line is named" \
  "qvfmt: line 1: \"1e200\": the text is cut at 255 units, the most the engine writes" \
  "$(printf '1e200\n1\n' | "$q" '#,##0.00' 2>&1 >/dev/null)"
status "a text shorter than 255 units" 0 "$q" '#,##0.00' 1e180

if [[ $failures -ne 0 ]]; then
  echo "$failures qvfmt check(s) failed"
  exit 1
fi
echo "qvfmt: all checks passed"
