#!/usr/bin/env bash
# Writes recipes/sdl2-checks.cmake from the CMakeCache.txt of an SDL2 configure run without it
# (tools/web/libs.sh keeps its scratch folder on failure; or configure by hand with the options
# of recipes/libsdl2.sh). The answers are emcc's, so they hold for any machine with that emcc.
#   tools/web/sdl2-checks.sh path/to/sdl2-build/CMakeCache.txt
set -euo pipefail
out="$(dirname "$0")/recipes/sdl2-checks.cmake"
{
  echo "# emcc's answers to SDL2's configure checks (made by tools/web/sdl2-checks.sh)."
  grep -E '^(HAVE_[A-Za-z0-9_]*|STDC_HEADERS|LIBC_IS_GLIBC):INTERNAL=' "$1" | sort |
    sed -E 's/^([^:]*):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
} >"$out"
echo "wrote $out ($(grep -c '^set' "$out") answers)"
