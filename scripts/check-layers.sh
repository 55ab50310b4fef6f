#!/usr/bin/env bash
# Fails when a file of a layered folder includes a header of a folder that is
# not below it: a sibling on the same layer, a higher layer, or a folder that
# stands above every layer (app/, tests/, tools/, bench/). Those four are not
# checked themselves. Prints file:line and the include of each fault.
# Also fails on a circle of includes among the files of one folder (a header
# and its source count as one file), naming the files of the circle.
#   bash scripts/check-layers.sh [ROOT]     (ROOT: the checkout, by default this one)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# The layers, lowest first (README, "Layout"). Folders on one line are
# siblings: none of them may include another.
layers=(
  "platform"
  "core"
  "ayahs"
  "reading search learning media companions"
  "home"
)

declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do
    rank[$folder]=$i
  done
done

present=()
for folder in "${!rank[@]}"; do
  [ -d "$folder" ] && present+=("$folder")
done

include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
faults=0
own_edges=""   # "folder from to" per include within one folder, names without extension
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  line="${rest%%:*}"
  text="${rest#*:}"
  [[ "$text" =~ $include_pattern ]] || continue
  header="${BASH_REMATCH[1]}"
  folder="${file%%/*}"
  if [[ "$header" == ../* ]]; then
    target=".."          # a relative path would slip past the check
  elif [[ "$header" == */* ]]; then
    target="${header%%/*}"
  else
    own_edges+="$folder ${file%.*} ${file%/*}/${header%.*}"$'\n'
    continue             # a header of the file's own folder
  fi
  if [ "$target" = "$folder" ]; then
    own_edges+="$folder ${file%.*} ${header%.*}"$'\n'
    continue
  fi
  if [ -n "${rank[$target]+set}" ]; then
    [ "${rank[$target]}" -lt "${rank[$folder]}" ] && continue
  elif [ "$target" != ".." ] && [ ! -d "$target" ]; then
    continue             # not a folder of the project
  fi
  echo "$file:$line: includes \"$header\", which is not below $folder/"
  faults=$((faults + 1))
done < <([ "${#present[@]}" -eq 0 ] || grep -rnE --include='*.h' --include='*.cpp' --include='*.inc' \
           '^[[:space:]]*#[[:space:]]*include' "${present[@]}")

if [ "$faults" -gt 0 ]; then
  echo "check-layers: $faults include(s) against the layers; reach a neighbour through its service in core (core/*Services.h)" >&2
  exit 1
fi

# Within a folder the includes must not go round: tsort names the files of
# each circle it meets.
circles=0
for folder in "${present[@]}"; do
  edges="$(printf '%s' "$own_edges" | awk -v f="$folder" '$1 == f && $2 != $3 { print $2, $3 }')"
  [ -n "$edges" ] || continue
  if ! loop="$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null)"; then
    echo "$folder/: a circle of includes among: $(printf '%s\n' "$loop" | sed -n 's/^tsort: \([^:]*\)$/\1/p' | tr '\n' ' ')"
    circles=$((circles + 1))
  fi
done
if [ "$circles" -gt 0 ]; then
  echo "check-layers: $circles folder(s) with a circle of includes; let one of the files reach the other through a function it is given" >&2
  exit 1
fi
echo "check-layers: every include goes down the layers, and no folder's includes go round"
