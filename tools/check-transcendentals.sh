#!/usr/bin/env bash
# tools/check-transcendentals.sh [SOURCE_ROOT [ALLOW_LIST]]
#
# Fails when a source file of the lockstep simulation calls one of the C
# library's transcendental functions, whose last bits differ between C
# libraries and would desync a game. The simulation is game/ and the engine
# code its world step stands on: engine/core (VXMath itself among it, which
# builds the VX functions from exact operations only) and engine/render (the
# vectors and matrices every position and heading goes through). Such code
# calls VX::Sin, VX::ATan2, ... from engine/core/VXMath.h instead. Files that
# only draw, play sound or run the interface are listed in the allow-list and
# may keep <cmath>. engine/ui is widgets only and is not scanned.
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
list="${2:-$root/tools/transcendental-allowlist.txt}"

folders=(game engine/core engine/render)
# A missing folder is an error, not a pass: a rename must not switch the
# check off without anyone noticing.
for folder in "${folders[@]}"; do
  if [ ! -d "$root/$folder" ]; then
    echo "check-transcendentals: no $folder/ folder under $root" >&2
    exit 2
  fi
done
if [ ! -f "$list" ]; then
  echo "check-transcendentals: allow-list $list not found" >&2
  exit 2
fi

# Allow-list patterns: comments and blank lines dropped, surrounding blanks trimmed.
mapfile -t patterns < <(sed -e 's/#.*//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$list" | grep -v '^$' || true)

allowed() {
  local file="$1" pattern
  for pattern in "${patterns[@]+"${patterns[@]}"}"; do
    # shellcheck disable=SC2053
    [[ "$file" == $pattern ]] && return 0
  done
  return 1
}

# The functions whose results are not pinned by IEEE-754, with their float and
# long double forms. sqrt, fabs, floor, ceil, trunc, round and the like are
# exact everywhere and stay allowed; fmod is exact too, but the simulation
# takes VX::Fmod so that one rule covers all remainders.
names='sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|expm1|log|log2|log10|log1p|logb|pow|cbrt|hypot|erf|erfc|tgamma|lgamma|sincos|fmod|remainder|remquo'

status=0
while IFS= read -r -d '' path; do
  file="${path#"$root"/}"
  if allowed "$file"; then
    continue
  fi
  # Comments and string literals are blanked first (keeping line numbers), then
  # a call is a bare or std::/::-qualified name with an optional f or l suffix
  # followed by '(' -- member calls (a.log(...)) and other namespaces
  # (VX::Log) do not count.
  hits=$(perl -0777 -ne '
    s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|'"'"'(?:\\.|[^'"'"'\\\n])*'"'"'}{ my $m = $&; $m =~ s/[^\n]/ /g; $m }gse;
    my $n = 0;
    for my $line (split /\n/, $_, -1) {
      $n++;
      while ($line =~ /(?:^|[^A-Za-z0-9_.>:])((?:std)?::)?('"$names"')[fl]?\s*\(/g) {
        print "$n: ", ($1 // ""), "$2\n";
      }
    }' "$path")
  if [ -n "$hits" ]; then
    while IFS= read -r hit; do
      echo "$file:${hit%%:*}: calls ${hit#*: } from the C library; use the VX:: function from engine/core/VXMath.h" >&2
    done <<< "$hits"
    status=1
  fi
done < <(find "${folders[@]/#/$root/}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inl' \) -print0 | sort -z)

if [ "$status" -eq 0 ]; then
  echo "check-transcendentals: ${folders[*]} call no C-library transcendental function outside the allow-list"
fi
exit "$status"
