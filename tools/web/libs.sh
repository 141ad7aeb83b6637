#!/usr/bin/env bash
# Builds the libraries the browser build links, with emcc, from Debian's source packages, into a
# prefix kept outside the clone and reused until a recipe here, emcc or a package version changes.
#   tools/web/libs.sh PREFIX_LINK   (PREFIX_LINK becomes a link to the cached prefix)
# The source packages come through an apt configuration of our own (APT_CONFIG), made from the
# machine's own Debian sources as deb-src entries, so the machine's apt setup stays untouched.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
link="$1"
cache="${LONGSHOT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/longshot-web}"
jobs="${LONGSHOT_WEB_JOBS:-6}"
mkdir -p "$cache"

# Debian's emcc keeps a frozen, read-only cache of its system libraries; the build needs a
# writable copy. Any emcc call (even --version) makes the folder, so the stamp tells a full copy.
export EM_CACHE="$cache/emcache"
if [ ! -f "$EM_CACHE/sysroot_install.stamp" ]; then
  rm -rf "$EM_CACHE.tmp"
  cp -r "$(dirname "$(readlink -f "$(command -v emcc)")")/cache" "$EM_CACHE.tmp"
  rm -rf "$EM_CACHE"
  mv "$EM_CACHE.tmp" "$EM_CACHE"
fi

# Source package of each library, in build order (later ones link earlier ones).
sources=(bullet recastnavigation freetype harfbuzz icu libogg libvorbis libsndfile libsdl2 libsdl2-mixer)

apt_dir="$cache/apt"
apt_setup() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
  : >"$apt_dir/sources.list"
  # The machine's enabled Debian sources, as source entries.
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt_dir/sources.list"
  fi
  local f
  for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    grep -qi 'debian' "$f" || continue
    case "$f" in
      *.sources) sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")" ;;
      *.list) sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt_dir/sources.list" ;;
    esac
  done
  cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
Dir::Cache::archives "$apt_dir/archives";
APT::Get::Only-Source "true";
EOF
  export APT_CONFIG="$apt_dir/apt.conf"
  if ! ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
    echo "web: reading the Debian source package lists" >&2
    apt-get -q -o DPkg::Lock::Timeout=600 update >/dev/null
  fi
}

# The version apt offers of source package $1.
source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

# Unpacks source package $1 (at its current version) under $cache/src/; prints its folder.
fetch_source() {
  local name="$1" version dir
  version="$(source_version "$name")"
  dir="$cache/src/$name-$version"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$cache/src/fetch-$name"
    mkdir -p "$cache/src/fetch-$name"
    echo "web: fetching the source of $name $version" >&2
    (cd "$cache/src/fetch-$name" && apt-get -q source "$name=$version" >/dev/null 2>&1) ||
      { echo "web: apt-get source $name=$version failed" >&2; exit 1; }
    local unpacked
    unpacked="$(find "$cache/src/fetch-$name" -mindepth 1 -maxdepth 1 -type d | head -1)"
    mv "$unpacked" "$dir"
    rm -rf "$cache/src/fetch-$name"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

apt_setup
command -v dpkg-source >/dev/null || { echo "web: dpkg-source (dpkg-dev) is missing" >&2; exit 1; }

# The key: the recipes, the compiler and every source version.
key_text="$(cat "$here/libs.sh" "$here"/recipes/*; emcc --version | head -1
  dpkg-query -W libstb-dev)"
for s in "${sources[@]}"; do key_text+=" $s=$(source_version "$s")"; done
key="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
prefix="$cache/prefix-$key"

if [ ! -f "$prefix/.complete" ]; then
  started=$(date +%s)
  work="$cache/work-$key"
  rm -rf "$work" "$prefix.partial"
  mkdir -p "$work" "$prefix.partial"/{lib/pkgconfig,include,share}
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
  export PKG_CONFIG_LIBDIR="$prefix.partial/lib/pkgconfig" PKG_CONFIG_PATH=""
  P="$prefix.partial" J="$jobs" W="$work" R="$here/recipes"
  # shellcheck source=recipes/common.sh
  . "$here/recipes/common.sh"
  for s in "${sources[@]}" stb; do
    src=/usr/include/stb
    [ "$s" = stb ] || src="$(fetch_source "$s")"
    t0=$(date +%s)
    echo "web: building $s" >&2
    log="$work/$s.log"
    # Not run as a condition (if, ||): there bash ignores errexit, and a recipe whose compiler
    # failed would count as built when its last line succeeded.
    set +e
    (
      set -e
      . "$here/recipes/$s.sh"
      build "$src"
    ) >"$log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
      tail -40 "$log" >&2
      echo "web: building $s failed; the log is $log" >&2
      exit 1
    fi
    echo "web: built $s in $(($(date +%s) - t0)) s" >&2
  done
  # The prefix names itself: pkg-config files point at the final folder.
  grep -rlI "$prefix.partial" "$prefix.partial" | xargs -r sed -i "s|$prefix.partial|$prefix|g"
  touch "$prefix.partial/.complete"
  rm -rf "$prefix"
  mv "$prefix.partial" "$prefix"
  rm -rf "$work"
  echo "web: libraries built in $(($(date +%s) - started)) s into $prefix" >&2
fi
ln -sfn "$prefix" "$link"
