#!/usr/bin/env bash
# Installs what building and testing Lectorix needs on Debian 12, when it is missing.
set -euo pipefail

packages=(cmake ninja-build g++ clang clang-format libclang-rt-14-dev googletest libgtest-dev
          g++-mingw-w64-x86-64 libz-mingw-w64-dev wine64 fonts-wine xvfb xdotool
          imagemagick x11-utils ghostscript poppler-utils fp-utils zip unzip p7zip-full mscompress procps nsis
          fonts-dejavu-core fonts-droid-fallback
          locales python3-fusepy golang-1.19-src python3-pefile
          zlib1g-dev libzstd-dev zstd liblzma-dev xz-utils)
# bzip2 and lz4 logs: the libraries (the MinGW build compiles the same versions from
# Debian's source packages) and the tools the tests and benchmarks compare with.
packages+=(libbz2-dev bzip2 pbzip2 liblz4-dev lz4)
# tar archives: the tar tests compare with GNU tar and list archives bsdtar made.
packages+=(tar libarchive-tools)
# PCRE2 runs Find's regular expressions (the MinGW build compiles the same version from
# Debian's source package); ripgrep is the regular-expression benchmark's reference.
packages+=(libpcre2-dev ripgrep)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The Unicode-name tests run again under code pages 1251 and 932 (LCX_LANG). Wine takes
# its ANSI code page from LANG alone, but it spells file names for the Linux side in the
# locale's character set: without the locale it cannot make a file named in Cyrillic or
# Japanese at all.
for loc in ru_RU ja_JP; do
    if ! locale -a 2>/dev/null | grep -qi "^$loc\.utf-\?8$"; then
        echo "setup: making the $loc.UTF-8 locale"
        SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
        $SUDO localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
    fi
done
