#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that includes run only downwards: image <- morpho <- analysis <- {ui, cli}, and inside
# analysis/ and ui/ from a subfolder to itself or to one listed before it in its CMakeLists.txt
# ("# sub/: ..." comments give the order). Prints each include that runs back up; exit 1 if any.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([image]=1 [morpho]=2 [analysis]=3 [ui]=4 [cli]=4)
declare -A subrank
for top in analysis ui; do
  n=0
  while read -r sub; do
    n=$((n + 1)); subrank[$top/$sub]=$n
  done < <(sed -n 's|^ *# \([a-z0-9]*\)/:.*|\1|p' "$top/CMakeLists.txt")
done

bad=0
while IFS= read -r file; do
  top=${file%%/*}
  rest=${file#*/}
  sub=""; [[ $rest == */* ]] && sub=${rest%%/*}
  while IFS= read -r inc; do
    itop=${inc%%/*}
    [ -n "${rank[$itop]:-}" ] || continue
    irest=${inc#*/}
    isub=""; [[ $irest == */* ]] && isub=${irest%%/*}
    if [ "$itop" != "$top" ]; then
      if [ "${rank[$itop]}" -ge "${rank[$top]}" ]; then
        echo "$file includes $inc: $itop is not below $top"; bad=1
      fi
    elif [ -n "$sub" ] && [ -n "$isub" ] && [ -n "${subrank[$top/$sub]:-}" ]; then
      if [ -z "${subrank[$top/$isub]:-}" ] || [ "${subrank[$top/$isub]}" -gt "${subrank[$top/$sub]}" ]; then
        echo "$file includes $inc: $top/$isub is not listed before $top/$sub"; bad=1
      fi
    fi
  done < <(sed -n 's|^ *# *include *"\([^"]*\)".*|\1|p' "$file")
done < <(git ls-files 'image/*' 'morpho/*' 'analysis/*' 'ui/*' 'cli/*' | grep -E '\.(h|cpp)$')
[ "$bad" = 0 ] && echo "includes run only downwards"
exit "$bad"
