build() {
  em_cmake "$1" "$W/vorbis" -DBUILD_TESTING=OFF
  em_install "$W/vorbis"
}
