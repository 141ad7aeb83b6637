# SDL2_mixer playing WAV and Ogg Vorbis (through its own stb_vorbis), nothing else.
build() {
  em_cmake "$1" "$W/mixer" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_INSTALL=ON \
    -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_GME=OFF
  em_install "$W/mixer"
  mixer_pc
}

# Its CMake build installs no pkg-config file for a static library.
mixer_pc() {
  [ -f "$P/lib/pkgconfig/SDL2_mixer.pc" ] && return 0
  cat >"$P/lib/pkgconfig/SDL2_mixer.pc" <<PC
prefix=$P
Name: SDL2_mixer
Description: SDL2 audio mixer (WAV and Ogg Vorbis)
Version: 2.6.2
Requires: sdl2
Libs: -L\${prefix}/lib -lSDL2_mixer
Cflags: -I\${prefix}/include/SDL2
PC
}
