#!/usr/bin/env bash
# The user's guide (docs/navod.md) and the README show pictures that are there: each one they name
# is a PNG in docs/ (made by the end-to-end run, copied by scripts/guide-pictures.sh), and no
# picture lies in docs/navod/ that nothing names.
#   check_pictures.sh <source dir>
# Exit 0 passed, 1 failed.
set -uo pipefail
source_dir=$1
docs=$source_dir/docs
status=0
named=$( (grep -o 'navod/[A-Za-z0-9_-]*\.png' "$docs/navod.md"
  grep -o 'docs/navod/[A-Za-z0-9_-]*\.png' "$source_dir/README.md" | sed 's|^docs/||') | sort -u)
if [ -z "$named" ]; then
  echo "FAIL: the guide names no picture"
  exit 1
fi
for name in $named; do
  if [ "$(head -c 8 "$docs/$name" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    echo "FAIL: docs/$name, named by the guide or the README, is missing or no PNG"
    status=1
  fi
done
for file in "$docs"/navod/*.png; do
  [ -e "$file" ] || continue
  grep -qx "navod/$(basename "$file")" <<<"$named" || {
    echo "FAIL: docs/navod/$(basename "$file") is named by neither the guide nor the README"
    status=1
  }
done
[ "$status" -eq 0 ] && echo "passed: $(wc -l <<<"$named") pictures named, all there"
exit "$status"
