#!/bin/sh
# A Chinese sentence ends in a full-width "？" or "！": a Chinese character
# followed by a half-width "?" or "!" anywhere in the sources is a slip.
cd "$(dirname "$0")/../../src" || exit 2
if LC_ALL=C.UTF-8 grep -rnP '[\x{4e00}-\x{9fff}][?!]' --include='*.cpp' --include='*.h' .; then
  exit 1
fi
exit 0
