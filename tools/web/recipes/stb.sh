# The stb parts the game uses, from the machine's libstb-dev headers (as Debian's libstb has
# them compiled).
build() {
  cat >"$W/stb.c" <<'C'
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_rect_pack.h>
C
  mkdir -p "$W/stb-include"
  ln -sfn /usr/include/stb "$W/stb-include/stb"
  emcc -O2 -I"$W/stb-include/stb" -c "$W/stb.c" -o "$W/stb.o"
  rm -f "$P/lib/libstb.a"
  emar rcs "$P/lib/libstb.a" "$W/stb.o"
}
