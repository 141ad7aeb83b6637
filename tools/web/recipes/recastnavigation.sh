# Recast, Detour and DetourCrowd.
build() {
  em_cmake "$1" "$W/recast" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
    -DRECASTNAVIGATION_EXAMPLES=OFF
  em_install "$W/recast"
}
