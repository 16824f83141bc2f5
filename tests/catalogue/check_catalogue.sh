#!/usr/bin/env bash
# The catalogues complete: every message the code marks (po/extract.sh, from the sources as they
# are) has a translation in each po/<language>.po that is neither empty nor fuzzy, and msgfmt
# --check accepts the file, also with the format flags the code gives, so that a translation of a
# text with values keeps its placeholders even where the .po lost a flag.
#   check_catalogue.sh <source dir> <work dir> <language>...
set -uo pipefail
root=$1
work=$2
shift 2

fail() {
  echo "catalogue: $*" >&2
  exit 1
}

mkdir -p "$work" || fail "cannot make $work"
pot=$work/vysilmapa.pot
bash "$root/po/extract.sh" "$root" "$pot" || fail "extracting the messages failed"
# A keyword or a folder lost from the extraction would leave nothing to miss.
count=$(grep -c '^msgid ' "$pot")
[ "$count" -ge 30 ] ||
  fail "only $count messages extracted from the sources; is po/extract.sh right?"

for language in "$@"; do
  po=$root/po/$language.po
  [ -f "$po" ] || fail "no $po"
  # msgcmp counts an empty or fuzzy translation as missing.
  msgcmp "$po" "$pot" >"$work/msgcmp.log" 2>&1 ||
    fail "$po lacks translations (run: cmake --build build --target update-po):
$(cat "$work/msgcmp.log")"
  # Anywhere in the file, entries of texts the code no longer has as well.
  for kind in --only-fuzzy --untranslated; do
    entries=$(msgattrib "$kind" --no-obsolete "$po") || fail "msgattrib cannot read $po"
    [ -z "$entries" ] || fail "$po has entries that are ${kind#--}:
$entries"
  done
  msgfmt --check -o /dev/null "$po" || fail "msgfmt --check refuses $po"
  merged=$work/$language.merged.po
  msgmerge --quiet --no-fuzzy-matching -o "$merged" "$po" "$pot" ||
    fail "msgmerge cannot merge $po with the messages"
  msgfmt --check -o /dev/null "$merged" ||
    fail "msgfmt --check refuses $po with the code's format flags"
  # msgmerge marks fuzzy a translation whose placeholders the code's flags refuse.
  entries=$(msgattrib --only-fuzzy --no-obsolete "$merged")
  [ -z "$entries" ] || fail "$po has translations whose placeholders do not fit the code's:
$entries"
  # Messages of the window are windows-1250 text: a character it lacks would show as '?'.
  msgconv --to-code=CP1250 -o /dev/null "$po" ||
    fail "$po holds a character that windows-1250 lacks"
done
echo "catalogue: $count messages, translated in: $*"
