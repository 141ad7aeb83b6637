# Helpers the recipes share. P: the prefix being filled; J: parallel jobs; W: scratch folder.
# Every library is static, optimised and built for the browser build's flags.
export CFLAGS="-O2" CXXFLAGS="-O2"

# CMake for emcc. emcmake's own emulator (node with a flag node 20 refuses) would fail every
# type-size check; node without its fetch runs the checks' programs.
em_cmake() {
  local src="$1" build="$2"
  shift 2
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_PREFIX_PATH="$P" -DCMAKE_FIND_ROOT_PATH="$P" \
    -DCMAKE_INSTALL_LIBDIR=lib \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" "$@"
}

# Builds and installs a configured CMake tree.
em_install() {
  cmake --build "$1" -j "$J"
  cmake --install "$1"
}
