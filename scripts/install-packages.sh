#!/usr/bin/env bash
# Install the Debian packages that the build, the tests, the demo and looking at the window
# need. Runs as root (or through sudo when it is there); non-interactive.
#
#   bash scripts/install-packages.sh              the Linux build, tests and demo
#   bash scripts/install-packages.sh --windows    also the Windows cross-builds (64- and
#                                                 32-bit), the 64-bit tests under Wine and
#                                                 the packages
#   bash scripts/install-packages.sh --windows-x86-test
#                                                 also what running the 32-bit tests under
#                                                 Wine emulated by QEMU needs: the i386
#                                                 architecture, 32-bit Wine, qemu-user and a
#                                                 32-bit C compiler, and qemu-system and
#                                                 debootstrap for the emulated machine
#                                                 (some hundreds of MB)
#   bash scripts/install-packages.sh --fuzz       also clang and its sanitizer runtimes
#
# When every package is already installed, for the machine's own architecture (or the one a
# name gives), it says so and runs no apt command, so the demo starts quickly on a machine that
# has run it before.
set -euo pipefail

PACKAGES=(
  # build; ccache keeps CI's second build on a machine short
  cmake g++ make pkg-config qt6-base-dev libgl-dev firebird-dev ccache
  # tests (googletest alone is only the sources: libgtest-dev has the libraries and the
  # CMake package)
  googletest libgtest-dev
  # the client library the program loads, and the private server with isql-fb
  libfbclient2 firebird3.0-server firebird3.0-utils
  # what the Firebird 5 server packed beside the repository needs to unpack and run
  xz-utils libtomcrypt1 libtommath1 libtinfo6 libicu72
  # the demo's sample files
  python3
  # the window without a desktop: virtual display, screenshots, clicks and keys, a font
  xvfb xauth imagemagick xdotool fonts-dejavu-core fonts-liberation2
)
option=${1:-}
if [[ $option == --fuzz ]]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi
if [[ $option == --windows || $option == --windows-x86-test ]]; then
  PACKAGES+=(
    # the cross-builds: MinGW-w64 for both targets, the host Qt tools the packed Qt for
    # Windows calls, the packed Qt's archive
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools ninja-build
    qt6-base-dev-tools xz-utils
    # its tests and a look at the program: Wine and Wine's Tahoma; the Brazilian locale, from
    # which Wine takes the regional forms (day/month/year dates) of a Brazilian workstation
    wine64 fonts-wine locales
    # the package
    zip
  )
fi
# This machine's kernel runs no 32-bit Linux program, Wine's 32-bit loader included; QEMU
# emulates them (scripts/windows-x86-test.sh registers it), and the compiler builds the
# preload library that keeps Wine's start-up short under it. What needs a window runs in a
# whole emulated machine, made with debootstrap (scripts/x86-guest.sh).
if [[ $option == --windows-x86-test ]]; then
  PACKAGES+=(wine32:i386 qemu-user-static gcc-multilib qemu-system-x86 debootstrap e2fsprogs)
fi

# Wine takes its regional forms only from a locale the machine has generated.
brazilian_locale() {
  if [[ $option == --windows || $option == --windows-x86-test ]] &&
    ! locale -a 2>/dev/null | grep -qx 'pt_BR.utf8'; then
    "${as_root[@]}" sed -i 's/^# *pt_BR.UTF-8 UTF-8/pt_BR.UTF-8 UTF-8/' /etc/locale.gen
    grep -qx 'pt_BR.UTF-8 UTF-8' /etc/locale.gen ||
      echo 'pt_BR.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    "${as_root[@]}" locale-gen >/dev/null
  fi
}

# A package may be installed for several architectures (libicu72 for amd64 and i386, once the
# 32-bit Wine is in), each with a status of its own.
installed() { # package[:architecture]
  local name=${1%%:*} architecture=${1#*:}
  [[ $1 == *:* ]] || architecture=$(dpkg --print-architecture)
  dpkg-query -W -f='${Status} ${Architecture}\n' "$name" 2>/dev/null |
    grep -Eqx "install ok installed ($architecture|all)"
}

missing=()
for package in "${PACKAGES[@]}"; do
  installed "$package" || missing+=("$package")
done
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
if [[ ${#missing[@]} -eq 0 ]]; then
  brazilian_locale
  echo "install-packages: every package is installed, nothing to do" >&2
  exit 0
fi
echo "install-packages: installing ${missing[*]}" >&2

if [[ $(id -u) -ne 0 ]] && ! command -v sudo >/dev/null; then
  echo "install-packages: missing packages and not root: ${missing[*]}" >&2
  exit 1
fi

# wine32 is an i386 package: the architecture goes in before the package lists are read.
if [[ " ${missing[*]} " == *:i386\ * ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
# Unanswered, firebird3.0-server's SYSDBA password question gets a random password; nothing
# here uses it, the private server has accounts of its own.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${PACKAGES[@]}"
brazilian_locale
