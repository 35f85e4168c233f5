#!/usr/bin/env bash
# The formatter exports exactly its C interface, takes the host services from the host
# libraries, and needs nothing else at run time but libc and libm.
set -euo pipefail
lib=${1:?path of libqv_fmt.so}
fail=0
complain() { echo "link hygiene: $*" >&2; fail=1; }

defined=$(nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | sort -u)
while read -r sym; do
  [[ -z $sym ]] && continue
  case $sym in
    FMT*|FindTagChangeId|locDecimal|locSign) ;;
    *) complain "unexpected export: $sym" ;;
  esac
done <<<"$defined"

expected="FMTConvertBCDToDouble FMTConvertCompactToDouble FMTConvertDaysToSeconds
FMTConvertDosDateToSODate FMTConvertJulianToDate FMTConvertJulianToSeconds
FMTConvertSecondsToTime FMTConvertSecondsToTotalTime FMTDataVal FMTDataValFromUnion
FMTFormatDateTime FMTFormatNumber FMTFormatNumber35 FMTFormatText FMTGenerateCounterNumber
FMTGenerateDecimalNumeral FMTGenerateLetterNumeral FMTGenerateRomanNumeral FMTGetLOString
FMTGetRoman1To9 FMTInsertCh FMTInsertChW FMTRoundCopy FMTRoundCopyW FMTSFloat10to8 FMTj2g
FMTj2j FMTstrcatBtoW FMTweekday FindTagChangeId locDecimal locSign"
for sym in $expected; do
  grep -qx "$sym" <<<"$defined" || complain "missing export: $sym"
done

undefined=$(nm -D --undefined-only "$lib" | awk '{print $2}' | sed 's/@.*//' | sort -u)
for sym in CHGetItem CHLockItemRange CHUnlockItemRange UTecvt UTGetString UTMultiToDoubleByte \
           UTwstrlen UTGlobalAllocFunction UTCacheRetrieve UTCacheAdd DAGetOption; do
  grep -qx "$sym" <<<"$undefined" || complain "host service not imported: $sym"
done
if grep -E '^(CH|UT|DA)' <<<"$defined" >/dev/null; then complain "defines a host service"; fi
services=" CHGetItem CHGetItems CHGetItemId CHNextItemId CHGetItemCount CHLockItemRange
CHUnlockItemRange UTecvt UTGetString UTGetUnknownCharSet UTMultiToDoubleByte UTwstrlen
UTGlobalAllocFunction UTCacheRetrieve UTCacheAdd DAGetOption "
for sym in $(grep -E '^(CH|UT|DA)' <<<"$undefined" || true); do
  grep -qw -- "$sym" <<<"$services" || complain "imports an unknown host service: $sym"
done
if grep -E '^_Z' <<<"$undefined" >/dev/null; then
  complain "imports C++ symbols: $(grep -E '^_Z' <<<"$undefined" | head -3 | tr '\n' ' ')"
fi

# Calls inside the library go to its internal functions, never through the procedure linkage
# table (or the global offset table) to its own exports: such a call costs an indirect jump and
# would let a host's symbol of the same name take it over.  Any dynamic relocation naming one of
# the library's own functions is such a call.
functions=$(nm -D --defined-only "$lib" | awk '$2 == "T" {print $3}' | sed 's/@.*//' | sort -u)
selfcalls=$(readelf -rW "$lib" | awk '/_(JUMP_SLOT|GLOB_DAT)/ {print $5}' | sed 's/@.*//' |
            sort -u | grep -Fxf <(echo "$functions") || true)
[[ -n $selfcalls ]] && complain "calls its own exports through the PLT: $(echo $selfcalls)"

needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort)
for n in $needed; do
  case $n in
    libc.so.*|libm.so.*|libqv_ch.so.*|libqv_ut.so.*|libqv_da.so.*) ;;
    *) complain "unexpected run-time dependency: $n" ;;
  esac
done
readelf -d "$lib" | grep -q 'SONAME.*libqv_fmt.so.1' || complain "soname is not libqv_fmt.so.1"

[[ $fail -eq 0 ]] && echo "link hygiene: ok ($(wc -w <<<"$defined") exports; needs: $(echo $needed))"
exit $fail
