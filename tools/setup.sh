#!/bin/sh
# Installs the Debian packages the build, the game and the tests need.
# Idempotent: prints nothing and does nothing when everything is present.
set -eu

PACKAGES="build-essential cmake pkg-config libsdl2-dev libx11-dev libvorbis-dev libpng-dev \
libjpeg62-turbo-dev libgif-dev libfreetype-dev libfontconfig-dev \
fonts-ipafont-gothic fonts-ipafont-mincho googletest libgtest-dev libgmock-dev \
libbenchmark-dev xvfb xauth x11-apps xfonts-base espeak-ng"

missing=""
for p in $PACKAGES; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
    esac
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        SUDO=sudo
    else
        echo "setup: these packages are missing and installing them needs root:$missing" >&2
        exit 1
    fi
else
    SUDO=""
fi

echo "setup: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
