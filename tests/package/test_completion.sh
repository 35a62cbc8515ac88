#!/usr/bin/env bash
# Usage: test_completion.sh SOURCE_DIR VELMORA_CLI
# The shell completion of velmora-cli offers every command the tool lists,
# each command's options, and the files of the kind an argument takes.
set -euo pipefail
source_dir=$1
cli=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/a.lrm" "$work/b.docx" "$work/c.pdf" "$work/notes.txt"
mkdir "$work/forms"

# COMPREPLY for the words typed, the last one being completed.
complete_words() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    cd "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _velmora_cli velmora-cli "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$source_dir/resources/completion/velmora-cli.bash" "$work" "$@"
}

commands=$("$cli" --help | awk '/^commands:/ { listing = 1; next } listing && NF { print $1 }' | sort -u)
[ -n "$commands" ] || fail "velmora-cli --help lists no command"
offered=$(complete_words velmora-cli '' | sort -u)
for command in $commands; do
  grep -qx "$command" <<<"$offered" || fail "the completion does not offer the command $command: $offered"
done
grep -qx -- --version <<<"$offered" || fail "the completion does not offer --version"

check() { # name, expected line, words...
  local name=$1 expected=$2
  shift 2
  grep -qx -- "$expected" <<<"$(complete_words "$@")" || fail "$name: no \"$expected\" in: $(complete_words "$@" | tr '\n' ' ')"
}
refuse() { # name, line that must not be offered, words...
  local name=$1 unexpected=$2
  shift 2
  ! grep -qx -- "$unexpected" <<<"$(complete_words "$@")" || fail "$name offers \"$unexpected\""
}
check "show's option" --partial velmora-cli show --p
check "print's option" --recursive velmora-cli print --r
check "roster's output option" -o velmora-cli roster -
check "a form for show" a.lrm velmora-cli show ''
refuse "a form for show" notes.txt velmora-cli show ''
check "a document for import" b.docx velmora-cli import ''
check "a PDF for print" c.pdf velmora-cli print a.lrm ''
check "a folder for --out-dir" forms velmora-cli export a.lrm --out-dir ''
refuse "a folder for --out-dir" a.lrm velmora-cli export a.lrm --out-dir ''

# The zsh completion is valid zsh.
if command -v zsh >/dev/null; then
  zsh -n "$source_dir/resources/completion/_velmora-cli" || fail "the zsh completion does not parse"
fi
echo "completion offers commands, options and files"
