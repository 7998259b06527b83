#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer. The layers and their levels are
# written once, in cmake/PurchaseHelpers.cmake (PM_LAYER_LEVELS): a file may include its own
# layer and layers of a lower level; layers on one level do not include each other. Every
# spelling counts: #include "app/x.h", #include <app/x.h> and #include "../app/x.h" (any number
# of ../). Folders that are not layers are ignored.
#   scripts/check-layers.sh [src-dir]     check the tree (default: src beside this script)
#   scripts/check-layers.sh --self-test   check that planted upward includes are found
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
levels_file="$here/../cmake/PurchaseHelpers.cmake"
LEVELS=$(sed -n 's/^set(PM_LAYER_LEVELS \(.*\))$/\1/p' "$levels_file")
[ -n "$LEVELS" ] || { echo "no PM_LAYER_LEVELS in $levels_file"; exit 2; }

check() {
  # One pass: every include naming a folder, as "file:line:text", judged by awk.
  local src=$1
  (cd "$src" && grep -rnE --include='*.h' --include='*.cpp' \
      '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([.][.]/)*[^/">]+/' . || true) |
    awk -v levels="$LEVELS" '
      BEGIN {
        n = split(levels, pairs, " ")
        for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); level[kv[1]] = kv[2] }
      }
      function rank(layer) { return (layer in level) ? level[layer] + 0 : -1 }
      {
        file = $0; sub(/^\.\//, "", file); sub(/:.*/, "", file)
        n = split(file, parts, "/")
        if (n < 2) next
        own = rank(parts[1])
        if (own < 0) next
        text = $0; sub(/^[^:]*:[0-9]+:/, "", text)
        target = text; sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/, "", target)
        while (substr(target, 1, 3) == "../") target = substr(target, 4)
        sub(/\/.*/, "", target)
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
  printf '#include "platform/a.h"\n#include "b.h"\n#include <QString>\n#include <QtCore/QString>\n#include "../platform/c.h"\n' >"$tmp/data/ok.cpp"
  printf '#include "data/ok.h"\n#include <platform/a.h>\n' >"$tmp/app/ok.cpp"
  check "$tmp" >/dev/null || { echo "self-test: a clean tree was refused"; exit 1; }
  for planted in 'platform/up.cpp:#include "data/tdmdata.h"' 'widgets/side.h:#include "reporting/x.h"' \
                 'data/up.h:  #  include "app/tfrmmain.h"' 'data/up.cpp:#include <app/tfrmmain.h>' \
                 'data/up.cpp:#include "../app/tfrmmain.h"' 'forms/up.cpp:#include "../../app/x.h"'; do
    rm -f "$tmp"/*/up.* "$tmp"/*/side.*
    mkdir -p "$tmp/forms"
    printf '%s\n' "${planted#*:}" >"$tmp/${planted%%:*}"
    if check "$tmp" >/dev/null; then
      echo "self-test: missed ${planted}"
      exit 1
    fi
  done
  echo "self-test passed: a clean tree holds, six planted upward includes are found"
  exit 0
fi

SRC=${1:-"$(cd "$here/../src" && pwd)"}
if check "$SRC"; then
  echo "layers hold"
else
  exit 1
fi
