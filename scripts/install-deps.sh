#!/usr/bin/env bash
# Installs the Debian packages Crumbala builds and runs with. Safe to run again: when everything
# is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang-14 libclang-rt-14-dev  # the Clang build in CI; its sanitizer and libFuzzer runtimes
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-wqy-microhei
  python3-pil
  libbox2d-dev libpolyclipping-dev libpugixml-dev libsqlite3-dev libssl-dev libicu-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev  # the loopback HTTP server of the online services' tests, and the boards service
  redis-server redis-tools libhiredis-dev  # the shared boards service's store and its client
  xvfb xauth
  # the package: CPack's .deb takes its Depends from dpkg-shlibdeps, checked with lintian; the menu
  # entry, metainfo and manual pages are validated and rendered by the tests
  dpkg-dev file lintian desktop-file-utils appstream man-db gzip
  python3
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
