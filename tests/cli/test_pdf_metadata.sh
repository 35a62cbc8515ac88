#!/usr/bin/env bash
# Usage: test_pdf_metadata.sh VELMORA_CLI SOURCE_DIR VERSION
# What velmora-cli print writes into the PDF for archives: the title (the
# person's name and the form's), the subject, the author, Velmora and its
# version as creator and producer, an XMP packet that says the same as the
# Info dictionary, and with --pdfa the PDF/A-1b claims: the XMP
# identification, the output intent, every font embedded. Also many forms
# into one PDF on standard output.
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

field() { pdfinfo -isodates "$1" | sed -n "s/^$2: *//p"; }
author=$(getent passwd "$(id -u)" | cut -d: -f5 | cut -d, -f1)
[ -n "$author" ] || author=$(id -un)
# The Info dictionary as expected, the file sound, and the XMP packet saying
# the same.
described() { # PDF, title, subject
  [ "$(field "$1" Title)" = "$2" ] || fail "$1: the title is $(field "$1" Title)"
  [ "$(field "$1" Subject)" = "$3" ] || fail "$1: the subject is $(field "$1" Subject)"
  [ "$(field "$1" Author)" = "$author" ] || fail "$1: the author is $(field "$1" Author)"
  [ "$(field "$1" Creator)" = "Velmora $version" ] || fail "$1: the creator is $(field "$1" Creator)"
  [ "$(field "$1" Producer)" = "Velmora $version" ] || fail "$1: the producer is $(field "$1" Producer)"
  qpdf --check "$1" >/dev/null || fail "$1: qpdf finds the file damaged"
  meta=$(pdfinfo -meta "$1")
  for said in "xml:lang=\"x-default\">$2<" "xml:lang=\"x-default\">$3<" "<rdf:li>$author<" \
              "xmp:CreatorTool=\"Velmora $version\"" "pdf:Producer=\"Velmora $version\"" \
              "xmp:CreateDate=\"$(field "$1" CreationDate)\"" "xmp:ModifyDate=\"$(field "$1" ModDate)\""; do
    grep -qF "$said" <<<"$meta" || fail "$1: the XMP packet does not say $said"
  done
  # The fields the printed form leaves out stay out of its PDF too.
  ! { pdfinfo "$1"; echo "$meta"; } | grep -q "中共东江市委组织部" || fail "$1: names the reporting unit"
}
archive_claims() { # PDF, what it is
  pdfinfo -meta "$1" | grep -q 'pdfaid:part="1"' || fail "$2: no PDF/A part in the XMP metadata"
  pdfinfo -meta "$1" | grep -q 'pdfaid:conformance="B"' || fail "$2: no PDF/A conformance B in the XMP metadata"
  grep -aq '/OutputIntents' "$1" || fail "$2: no output intent"
  fonts=$(pdffonts "$1" | tail -n +3)
  [ -n "$fonts" ] || fail "$2: no font"
  ! awk '{ if ($(NF-4) != "yes") bad = 1 } END { exit !bad }' <<<"$fonts" || fail "$2: a font is not embedded: $fonts"
}

one="张明远 干部任免审批表"
appointment="拟任东江市规划局局长；拟免东江市规划局副局长"
"$cli" print "$example" "$work/plain.pdf" >/dev/null
described "$work/plain.pdf" "$one" "$appointment"
! pdfinfo -meta "$work/plain.pdf" | grep -q pdfaid || fail "a plain PDF claims PDF/A"

"$cli" print "$example" "$work/archive.pdf" --pdfa >/dev/null
described "$work/archive.pdf" "$one" "$appointment"
archive_claims "$work/archive.pdf" "one form"

"$cli" print "$work/forms" "$work/many.pdf" --pdfa >/dev/null
[ "$(field "$work/many.pdf" Pages)" = 4 ] || fail "two forms are $(field "$work/many.pdf" Pages) pages"
described "$work/many.pdf" "干部任免审批表" "干部任免审批表"
archive_claims "$work/many.pdf" "many forms"

# Many forms to standard output: the PDF alone there, the summary on stderr.
"$cli" print "$work/forms/a.lrm" "$work/forms/b.lrm" - >"$work/piped.pdf" 2>"$work/piped.err" ||
  fail "print of two forms to - failed: $(cat "$work/piped.err")"
[ "$(head -c 5 "$work/piped.pdf")" = "%PDF-" ] || fail "standard output does not start with the PDF"
[ "$(field "$work/piped.pdf" Pages)" = 4 ] || fail "two forms to - are $(field "$work/piped.pdf" Pages) pages"
described "$work/piped.pdf" "干部任免审批表" "干部任免审批表"
grep -q '^-: 4 pages, 2 forms$' "$work/piped.err" || fail "no summary on stderr: $(cat "$work/piped.err")"
"$cli" print "$work/forms" - 2>/dev/null | cmp -s - /dev/null && fail "a folder to - writes nothing"
echo "titles, subject, author, creator, producer, XMP and PDF/A claims are there"
