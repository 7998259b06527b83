#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer. The layers, lowest first:
#   platform <- data <- widgets, reporting <- forms <- masterdata <- documents <- reports, admin <- app
# Layers on one level (widgets and reporting; reports and admin) do not include each other.
# Only includes of the form #include "folder/..." are checked; folders not in the list (and
# folders that do not exist yet) are ignored.
#   scripts/check-layers.sh [src-dir]     check the tree (default: src beside this script)
#   scripts/check-layers.sh --self-test   check that a planted upward include is found
set -uo pipefail

check() {
  # One pass: every quoted include with a folder, as "file:line:text", judged by awk.
  local src=$1
  (cd "$src" && grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' . || true) |
    awk '
      function rank(layer) {
        if (layer == "platform") return 0
        if (layer == "data") return 1
        if (layer == "widgets" || layer == "reporting") return 2
        if (layer == "forms") return 3
        if (layer == "masterdata") return 4
        if (layer == "documents") return 5
        if (layer == "reports" || layer == "admin") return 6
        if (layer == "app") return 7
        return -1
      }
      {
        file = $0; sub(/^\.\//, "", file); sub(/:.*/, "", file)
        n = split(file, parts, "/")
        if (n < 2) next
        own = rank(parts[1])
        if (own < 0) next
        text = $0; sub(/^[^:]*:[0-9]+:/, "", text)
        target = text; sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/, "", target); sub(/\/.*/, "", target)
        theirs = rank(target)
        if (theirs < 0 || target == parts[1]) next
        if (theirs >= own) {
          line = $0; sub(/^[^:]*:/, "", line); sub(/:.*/, "", line)
          printf "layer violation: %s:%s (%s) includes %s: %s\n", file, line, parts[1], target, text
          bad = 1
        }
      }
      END { exit bad }'
}

if [ "${1:-}" = "--self-test" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/platform" "$tmp/data" "$tmp/widgets" "$tmp/reporting" "$tmp/app"
  printf '#include "platform/a.h"\n#include "b.h"\n#include <QString>\n' >"$tmp/data/ok.cpp"
  printf '#include "data/ok.h"\n#include "platform/a.h"\n' >"$tmp/app/ok.cpp"
  check "$tmp" >/dev/null || { echo "self-test: a clean tree was refused"; exit 1; }
  for planted in 'platform/up.cpp:#include "data/tdmdata.h"' 'widgets/side.h:#include "reporting/x.h"' \
                 'data/up.h:  #  include "app/tfrmmain.h"'; do
    rm -f "$tmp"/*/up.* "$tmp"/*/side.*
    printf '%s\n' "${planted#*:}" >"$tmp/${planted%%:*}"
    if check "$tmp" >/dev/null; then
      echo "self-test: missed ${planted}"
      exit 1
    fi
  done
  echo "self-test passed"
  exit 0
fi

SRC=${1:-"$(cd "$(dirname "$0")/../src" && pwd)"}
if check "$SRC"; then
  echo "layers hold"
else
  exit 1
fi
