#!/bin/sh
# Inside app/ includes run one way, from the top down:
#   main.cpp > commands > folder > main > editor, preview > prompts, shared
# A folder includes its own headers and those of lower folders only; folders
# of one rank do not include each other.
cd "$(dirname "$0")/../../src/app" || exit 2
rank() {
  case "$1" in
    commands) echo 5 ;; folder) echo 4 ;; main) echo 3 ;;
    editor|preview) echo 2 ;; prompts|shared) echo 1 ;; *) echo 9 ;;
  esac
}
status=0
for file in */*.h */*.cpp; do
  from=${file%%/*}
  for to in $(sed -n 's|^#include "app/\([a-z]*\)/.*|\1|p' "$file"); do
    [ "$to" = "$from" ] && continue
    if [ "$(rank "$to")" -ge "$(rank "$from")" ]; then
      echo "$file includes app/$to/, which is not below app/$from/"
      status=1
    fi
  done
done
exit $status
