build() {
  em_cmake "$1" "$W/ogg" -DBUILD_TESTING=OFF -DINSTALL_DOCS=OFF
  em_install "$W/ogg"
}
