#!/usr/bin/env bash
# Writes the template of every message the programs mark for the catalogue (the four functions of
# platform/rtl/translations.h and TrNoop), from all their sources as they are now.
#   extract.sh <source dir> <template to write>
set -euo pipefail
root=$1
out=$2
cd "$root"
files=$(find app platform geo data ui tools -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
# Texts filled with values are C formats of %s alone, flagged so that msgfmt --check holds the
# translation to the same values.
# shellcheck disable=SC2086
xgettext --language=C++ --from-code=UTF-8 --package-name=vysilmapa \
  --keyword= --keyword=Tr --keyword=TrUtf8 --keyword=TrNoop \
  --keyword=TrFormat --keyword=TrFormatUtf8 \
  --flag=TrFormat:1:c-format --flag=TrFormatUtf8:1:c-format \
  --output="$out" $files
