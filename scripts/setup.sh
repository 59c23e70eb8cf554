#!/usr/bin/env bash
# Installs every Debian package the build, tests, benchmarks and demo need, and the world geography
# the maps are drawn from.
# Idempotent: quiet when everything is present, `apt-get update` only when something is missing.
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config
  libicu-dev libcurl4-openssl-dev libexpat1-dev nlohmann-json3-dev
  libsqlite3-dev sqlite3 zlib1g-dev libdeflate-dev libpng-dev libjpeg-dev libcairo2-dev
  libpango1.0-dev libfontconfig-dev fonts-dejavu-core libopencv-imgproc-dev libxml2-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  clang libclang-rt-14-dev lld
  # the load of `make test-stress`
  stress-ng
)
# npm fetches the geography below. A machine whose Node.js already brings npm (as other vendors'
# nodejs packages do) keeps it: Debian's npm would conflict with that nodejs.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Natural Earth's land and country borders (public domain) as TopoJSON, from the npm package
# world-atlas, kept in a cache outside the work tree; the build reads it from there (CMake's
# VELTRANO_WORLD_ATLAS_DIR names the same folder).
atlas_version=2.0.2
atlas_sha512=2177d5d2ac25297a5c933d458705d5c0a46388884e9d6b6d3ac926e42b7132c8e013f317018447589aa05cea4cf0891c3c1a179f24d4e651477186b90a11b42d
atlas_dir="${VELTRANO_WORLD_ATLAS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/veltrano/world-atlas-$atlas_version}"
atlas_files=(land-110m.json land-50m.json land-10m.json countries-110m.json countries-50m.json countries-10m.json LICENSE)

atlas_complete() {
  for f in "${atlas_files[@]}"; do [ -s "$atlas_dir/$f" ] || return 1; done
}

if ! atlas_complete; then
  echo "setup: fetching world-atlas@$atlas_version into $atlas_dir"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && npm pack "world-atlas@$atlas_version" --ignore-scripts --silent >/dev/null)
  tarball="$work/world-atlas-$atlas_version.tgz"
  if ! echo "$atlas_sha512  $tarball" | sha512sum --check --status; then
    echo "setup: world-atlas-$atlas_version.tgz does not have the expected checksum; not using it" >&2
    exit 1
  fi
  mkdir -p "$work/unpacked"
  tar -xzf "$tarball" -C "$work/unpacked" --strip-components=1 "${atlas_files[@]/#/package/}"
  # Moved into place whole, so an interrupted fetch never leaves half a folder behind.
  mkdir -p "$(dirname "$atlas_dir")"
  rm -rf "$atlas_dir"
  mv "$work/unpacked" "$atlas_dir"
fi
