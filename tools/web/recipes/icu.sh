# ICU's common library, compiled file by file (its configure knows no Emscripten platform),
# reading its data from /icu in the packaged files: the break rules, the CJK dictionary and the
# NFKC data its break engine normalises with (without it the engine is never made), cut out of
# the full data file. Optimised for size: text is laid out when it changes, not each frame.
icu_items='brkitr/.*\.(brk|res)|brkitr/cjdict\.dict|nfkc\.nrm'
build() {
  local s="$1/source" o="$W/icu"
  mkdir -p "$o"
  local flags=(-Oz -std=c++17 -I"$s/common" -DU_COMMON_IMPLEMENTATION -DU_STATIC_IMPLEMENTATION
    -DU_ATTRIBUTE_DEPRECATED= '-DICU_DATA_DIR="/icu"' -DU_ENABLE_DYLOAD=0 -DU_HAVE_MMAP=0)
  (cd "$s" && ls common/*.cpp stubdata/stubdata.cpp) |
    xargs -P "$J" -I{} sh -c 'em++ "$@" -c "'"$s"'/{}" -o "'"$o"'/$(basename {} .cpp).o"' _ "${flags[@]}"
  rm -f "$P/lib/libicuuc.a"
  emar rcs "$P/lib/libicuuc.a" "$o"/*.o
  mkdir -p "$P/include/unicode" "$P/share/icu"
  cp "$s"/common/unicode/*.h "$P/include/unicode/"
  local remove="$o/remove.txt"
  icupkg -l "$s/data/in/icudt72l.dat" | grep -vE "^($icu_items)\$" >"$remove"
  rm -f "$P/share/icu/icudt72l.dat"
  icupkg --ignore-deps -r "$remove" "$s/data/in/icudt72l.dat" "$P/share/icu/icudt72l.dat"
  [ -s "$P/share/icu/icudt72l.dat" ] || return 1
  cat >"$P/lib/pkgconfig/icu-uc.pc" <<PC
prefix=$P
Name: icu-uc
Description: ICU common library
Version: 72.1
Libs: -L\${prefix}/lib -licuuc
Cflags: -I\${prefix}/include
PC
}
