# FreeType without its optional compressors and image formats.
build() {
  em_cmake "$1" "$W/freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  em_install "$W/freetype"
}
