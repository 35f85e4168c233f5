#!/usr/bin/env bash
# qvfmt's batch mode on its fast paths: plain decimal lines against the same values with a blank
# before them (which only the full parser takes), codes with and without trailing-comma scales,
# and texts with characters beyond ASCII at every place of the output's blocks and buffers.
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

# Plain decimals of every kind the short path sees (signs, "+", leading zeros, a point at either
# end, exponents, CRLF ends, more digits than it takes), carries, and lines it must leave alone.
awk 'BEGIN { srand(7)
  n = split("0 -0 +0 007 -000.50 5. .5 +.5 -.5 9.995 99.995 0.995 999999.995 -999999.995 1e15 " \
        "1e22 1e23 4.9e-324 2.2250738585072014e-308 1.7976931348623157e308 9007199254740993 " \
        "12345678901234567890 +-1 ++1 1e400 abc 2004-01-05 2004-01-05T13:07:09 13:07 " \
        "13:07:09.25 1,5", fixed, " ")
  for (k = 1; k <= n; k++) print fixed[k]
  for (i = 0; i < 20000; i++) {
    v = (rand() * 2 - 1) * 10 ^ int(rand() * 22 - 6); d = int(rand() * 8)
    line = sprintf("%.*f", d, v)
    if (rand() < 0.1) line = sprintf("%.*e", d, v)
    if (rand() < 0.1) line = "+" line
    if (rand() < 0.1) line = "00" line
    if (rand() < 0.1) line = line "\r"
    print line
  } }' >"$tmp/values"
sed 's/^/ /' "$tmp/values" >"$tmp/padded"
for code in '#,##0.00' '0.00E+00' 'General' '0.0,;(0.0,,);"zero"' '#,##0.00;[Red]-#,##0.00'; do
  for rules in "" --engine-rules; do
    "$q" $rules "$code" <"$tmp/values" >"$tmp/fast" 2>"$tmp/fast.err"
    fast=$?
    "$q" $rules "$code" <"$tmp/padded" >"$tmp/slow" 2>"$tmp/slow.err"
    slow=$?
    expect "$code $rules: the same status as the full parser" "$slow" "$fast"
    expect "$code $rules: the same lines as the full parser" "" \
      "$(cmp "$tmp/fast" "$tmp/slow" 2>&1)"
    # The messages echo the line, blank and all; the lines they name are the same.
    expect "$code $rules: the same lines named" "$(cut -d: -f2 "$tmp/slow.err")" \
      "$(cut -d: -f2 "$tmp/fast.err")"
  done
done
named=$'qvfmt: line 23: "+-1": not a number, date or time\n'
named+=$'qvfmt: line 24: "++1": not a number, date or time'
expect "bad lines are named with their numbers" "$named" \
  "$(head -24 "$tmp/values" | "$q" 0 2>&1 >/dev/null | grep -F -e '"+-1"' -e '"++1"')"

# Trailing-comma scales in one section only: the section the value chooses divides, the others
# do not.
expect "a scale in the negative section only" $'1234567.0\n(1.2)\n0.0' \
  "$(printf '1234567\n-1234567\n0\n' | "$q" '0.0;(0.0,,)')"
expect "a scale in the first section only" $'1.2\n-1234567.0' \
  "$(printf '1234567\n-1234567\n' | "$q" '0.0,,;-0.0')"

# Characters beyond ASCII before, inside and after the blocks the output narrows at once.
expect "two-byte characters around the digits" "é12345678ü" "$("$q" '"é"0"ü"' 12345678)"
expect "a pair in the last block" "12345678 𝄞" "$("$q" '0" 𝄞"' 12345678)"
expect "a pair in the first block" "𝄞1234567890abcdef" "$("$q" '"𝄞"0"abcdef"' 1234567890)"
expect "the settings' euro sign" "1.234.567,89 €" \
  "$("$q" --locale de-DE '#,##0.00 [$€-407]' 1234567.891)"
# Many lines of two- and four-byte characters: every buffer boundary falls inside some text.
seq 1 60000 >"$tmp/counts"
expect "two-byte characters across buffers" "" \
  "$("$q" '0" éé"' <"$tmp/counts" | cmp - <(sed 's/$/ éé/' "$tmp/counts") 2>&1)"
expect "pairs across buffers" "" \
  "$("$q" '0" 𝄞𝄞𝄞"' <"$tmp/counts" | cmp - <(sed 's/$/ 𝄞𝄞𝄞/' "$tmp/counts") 2>&1)"

if ((failures)); then
  echo "qvfmt batch: $failures failed"
  exit 1
fi
echo "qvfmt batch: all checks passed"
