#!/usr/bin/env bash
# The manual page lists exactly the options --help lists. Usage: man_page_options.sh EXECUTABLE MAN_PAGE
set -u
help=$("$1" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
# Option headings of the page: .B, .BI or .BR lines, with roff's escaped hyphens.
man=$(sed 's/\\-/-/g' "$2" | grep -E '^\.B[IR]? --' | grep -o -- '--[a-z][a-z-]*' | sort -u)
if [ "$help" != "$man" ]; then
  echo "FAIL: --help and the manual page list different options"
  diff <(echo "$help") <(echo "$man")
  exit 1
fi
echo "the manual page lists all $(echo "$help" | wc -l) options"
