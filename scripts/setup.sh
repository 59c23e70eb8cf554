#!/usr/bin/env bash
# Installs every Debian package the build, tests, benchmarks and demo need.
# Idempotent: quiet when everything is present, `apt-get update` only when something is missing.
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config
  libicu-dev libcurl4-openssl-dev libexpat1-dev nlohmann-json3-dev
  libsqlite3-dev sqlite3 zlib1g-dev libpng-dev libjpeg-dev libcairo2-dev
  libpango1.0-dev libfontconfig-dev fonts-dejavu-core libopencv-imgproc-dev libxml2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  clang libclang-rt-14-dev lld
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
