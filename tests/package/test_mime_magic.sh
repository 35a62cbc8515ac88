#!/usr/bin/env bash
# Usage: test_mime_magic.sh SOURCE_DIR
# The shared-MIME type knows a form by its first bytes when it has lost its
# extension, and claims no other text: asked with xdg-mime as a desktop
# asks, the type installed into a MIME database of the test's own.
set -euo pipefail
source_dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/data/mime/packages" "$work/files"
cp "$source_dir/resources/desktop/velmora-lrm.xml" "$work/data/mime/packages/"
XDG_DATA_HOME=$work/data XDG_DATA_DIRS=/usr/share update-mime-database "$work/data/mime"

files=$work/files
cp "$source_dir/examples/张明远.lrm" "$files/man's form"
printf '"李华","女","198001","汉族","山东济南"\r\n' | iconv -f UTF-8 -t GBK >"$files/woman's form"
printf 'not a form at all\n' >"$files/named as a form.lrm"
printf 'notes of a meeting\nsecond line\n' >"$files/notes"
printf '"name","age"\r\n"Li","40"\r\n' >"$files/a quoted table"
printf '"张三","男","197001"\n' >"$files/a UTF-8 list of people"

type_of() {
  env -i PATH="$PATH" HOME="$work" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$files/$1"
}
for file in "man's form" "woman's form" "named as a form.lrm"; do
  [ "$(type_of "$file")" = application/x-velmora-lrm ] || fail "$file is $(type_of "$file")"
done
for file in notes "a quoted table" "a UTF-8 list of people"; do
  [ "$(type_of "$file")" != application/x-velmora-lrm ] || fail "$file is taken for a form"
done
echo "forms are known by their first bytes, other text is not claimed"
