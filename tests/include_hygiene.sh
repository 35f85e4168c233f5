#!/usr/bin/env bash
# The engine's headers belong to the engine: the display-type and text formatters, the tools,
# the benchmarks and the fuzz targets reach what they share with it through src/core or the
# public header, so that the engine's steps can change without touching them.  Only the tests of
# the engine's own steps (tests/internal) include its headers.
set -euo pipefail
root=${1:?path of the source tree}
cd "$root"
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?engine/' \
             --include='*.h' --include='*.cpp' src tools bench fuzz 2>/dev/null |
        grep -v '^src/engine/' || true)
if [[ -n $found ]]; then
  echo "include hygiene: an engine header included outside src/engine:" >&2
  echo "$found" >&2
  exit 1
fi
