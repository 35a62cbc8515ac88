#!/usr/bin/env bash
# Usage: test_pdf_metadata.sh VELMORA_CLI SOURCE_DIR VERSION
# What velmora-cli print writes into the PDF for archives: the title (the
# person's name and the form's), Velmora and its version as the creator,
# and with --pdfa the PDF/A-1b claims: the XMP identification, the output
# intent, every font embedded.
set -euo pipefail
cli=$1
example=$2/examples/张明远.lrm
version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/forms"
cp "$example" "$work/forms/a.lrm"
cp "$example" "$work/forms/b.lrm"

field() { pdfinfo "$1" | sed -n "s/^$2: *//p"; }
archive_claims() { # PDF, what it is
  pdfinfo -meta "$1" | grep -q 'pdfaid:part="1"' || fail "$2: no PDF/A part in the XMP metadata"
  pdfinfo -meta "$1" | grep -q 'pdfaid:conformance="B"' || fail "$2: no PDF/A conformance B in the XMP metadata"
  grep -aq '/OutputIntents' "$1" || fail "$2: no output intent"
  fonts=$(pdffonts "$1" | tail -n +3)
  [ -n "$fonts" ] || fail "$2: no font"
  ! awk '{ if ($(NF-4) != "yes") bad = 1 } END { exit !bad }' <<<"$fonts" || fail "$2: a font is not embedded: $fonts"
}

"$cli" print "$example" "$work/plain.pdf" >/dev/null
[ "$(field "$work/plain.pdf" Title)" = "张明远 干部任免审批表" ] || fail "the title is $(field "$work/plain.pdf" Title)"
[ "$(field "$work/plain.pdf" Creator)" = "Velmora $version" ] || fail "the creator is $(field "$work/plain.pdf" Creator)"
! pdfinfo -meta "$work/plain.pdf" | grep -q pdfaid || fail "a plain PDF claims PDF/A"

"$cli" print "$example" "$work/archive.pdf" --pdfa >/dev/null
[ "$(field "$work/archive.pdf" Title)" = "张明远 干部任免审批表" ] || fail "the archive copy's title is $(field "$work/archive.pdf" Title)"
archive_claims "$work/archive.pdf" "one form"

"$cli" print "$work/forms" "$work/many.pdf" --pdfa >/dev/null
[ "$(field "$work/many.pdf" Pages)" = 4 ] || fail "two forms are $(field "$work/many.pdf" Pages) pages"
[ "$(field "$work/many.pdf" Title)" = "干部任免审批表" ] || fail "the title of many forms is $(field "$work/many.pdf" Title)"
archive_claims "$work/many.pdf" "many forms"
echo "titles, creator and PDF/A claims are there"
