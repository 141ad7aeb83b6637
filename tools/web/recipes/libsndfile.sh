# libsndfile reading WAV and Ogg Vorbis: its one switch for the Xiph codecs is split so that
# FLAC and Opus stay out (their sources compile to the "unsupported" stubs).
build() {
  local s="$W/sndfile-src"
  rm -rf "$s"
  cp -r "$1" "$s"
  sed -i 's/^#if HAVE_EXTERNAL_XIPH_LIBS/#if 0/' "$s/src/flac.c" "$s/src/ogg_opus.c"
  sed -i '/FLAC::FLAC>/d; /Opus::opus>/d; s/"flac ogg vorbis vorbisenc opus"/"ogg vorbis vorbisenc"/' \
    "$s/CMakeLists.txt"
  em_cmake "$s" "$W/sndfile" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
    -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF -DENABLE_PACKAGE_CONFIG=ON -DINSTALL_MANPAGES=OFF \
    -DBUILD_REGTEST=OFF -DCMAKE_DISABLE_FIND_PACKAGE_FLAC=ON -DCMAKE_DISABLE_FIND_PACKAGE_Opus=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_Speex=ON -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON
  em_install "$W/sndfile"
}
