#!/usr/bin/env bash
# Builds a manual page: fills the Markdown source's @OPTIONS@ and @ENVIRONMENT@ lines with the README's
# lists (the one place they are written), its @QUELT_VERSION@ with the version, and turns the result
# into roff with go-md2man.
# Usage: make_man_page.sh SOURCE.md.in README.md VERSION OUTPUT.1 GO_MD2MAN
set -euo pipefail
source=$1 readme=$2 version=$3 output=$4 md2man=$5
here=$(cd "$(dirname "$0")" && pwd)
markdown="$output.md"
: > "$markdown"
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    @OPTIONS@) awk -v section=options -f "$here/readme_section.awk" "$readme" >> "$markdown" ;;
    @ENVIRONMENT@) awk -v section=environment -f "$here/readme_section.awk" "$readme" >> "$markdown" ;;
    *) printf '%s\n' "${line//@QUELT_VERSION@/$version}" >> "$markdown" ;;
  esac
done < "$source"
"$md2man" -in "$markdown" -out "$output"
