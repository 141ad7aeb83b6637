# SDL2 with the subsystems the game uses (video, audio, events, timers, the URL opener). Its
# configure checks, which emcc answers a second at a time, come from a preloaded cache
# (sdl2-checks.cmake, written by tools/web/sdl2-checks.sh from a configure without it).
sdl2_options=(
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
  -DSDL_FILESYSTEM=OFF -DSDL_LOCALE=OFF -DSDL_LOADSO=OFF -DSDL_RENDER=OFF -DSDL_FILE=ON
  -DSDL_THREADS=ON -DSDL_PTHREADS=OFF -DSDL_ATOMIC=ON -DSDL_CPUINFO=ON -DSDL_MISC=ON
  -DSDL_DISKAUDIO=ON -DSDL_DUMMYAUDIO=ON -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=ON -DSDL_CCACHE=OFF -DSDL_SYSTEM_ICONV=OFF -DSDL_LIBSAMPLERATE=OFF
)
build() {
  local checks=()
  [ -s "$R/sdl2-checks.cmake" ] && checks=(-C "$R/sdl2-checks.cmake")
  em_cmake "$1" "$W/sdl2" "${checks[@]}" "${sdl2_options[@]}"
  em_install "$W/sdl2"
}
