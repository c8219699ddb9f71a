#!/usr/bin/env bash
# Build tavrel for Windows (scripts/windows-build.sh) and pack tavrel-windows-x64.zip (64-bit)
# or tavrel-windows-x86.zip (32-bit), or both: the program, the Qt DLLs and plugins it loads,
# the MinGW runtime and a README in Portuguese for whoever installs it, all in one folder,
# tavrel-64bits/ or tavrel-32bits/.
#
#   bash scripts/windows-package.sh [x64|x86|all]     (default x64)
#
# Prints the path of each zip, in the Windows working folder (scripts/windows-env.sh).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)

# In a subshell: each target's settings stay its own.
package() ( # target
  bash "$ROOT/scripts/windows-build.sh" "$1" >&2
  TARGET=$1
  source "$ROOT/scripts/windows-env.sh"

  # Each zip unpacks into a folder named for its word size: the two never mix.
  folder=tavrel-$([[ $TARGET == x86 ]] && echo 32 || echo 64)bits
  stage=$TARGET_DIR/package/$folder
  rm -rf "$TARGET_DIR/package" "$ZIP"
  mkdir -p "$stage/platforms" "$stage/styles"
  cp "$BUILD/tavrel.exe" "$BUILD/tavrel-import.exe" "${RUNTIME_DLLS[@]}" "$stage/"
  cp "$QT_MINGW"/bin/Qt6{Core,Gui,Widgets}.dll "$stage/"
  cp "$QT_MINGW/plugins/platforms/qwindows.dll" "$stage/platforms/"
  cp "$QT_MINGW/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
  # Notepad on older Windows reads UTF-8 only with its mark, and wants CR LF.
  notepad() { # text file
    printf '\xef\xbb\xbf'
    sed 's/$/\r/' "$1"
  }
  notepad "$ROOT/scripts/windows/LEIA-ME.txt" >"$stage/LEIA-ME.txt"
  # The third-party licences, as Debian ships them, with a note on which is whose.
  mkdir "$stage/licencas"
  notepad "$ROOT/scripts/windows/LICENCAS.txt" >"$stage/licencas/LEIA-ME.txt"
  notepad /usr/share/common-licenses/LGPL-3 >"$stage/licencas/Qt-LGPL-3.txt"
  notepad /usr/share/common-licenses/GPL-3 >"$stage/licencas/GPL-3.txt"
  notepad /usr/share/doc/gcc-mingw-w64-base/copyright >"$stage/licencas/GCC-runtime.txt"
  notepad /usr/share/doc/mingw-w64-common/copyright >"$stage/licencas/MinGW-w64.txt"
  # The debugging information is most of their size.
  find "$stage" -name '*.exe' -o -name '*.dll' | xargs "$TRIPLE-strip" --strip-unneeded

  # Every Qt or MinGW DLL that something in the package imports must be in it; the rest are
  # Windows' own.
  missing=0
  while IFS= read -r binary; do
    while read -r dll; do
      if [[ ! -f $stage/$dll ]]; then
        echo "windows-package: $(basename "$binary") ($TARGET) needs $dll, not in the package" >&2
        missing=1
      fi
    done < <("$TRIPLE-objdump" -p "$binary" | awk '/DLL Name: (Qt6|lib)/ {print $3}')
  done < <(find "$stage" -name '*.exe' -o -name '*.dll')
  [[ $missing -eq 0 ]]

  (cd "$TARGET_DIR/package" && zip -qr -X "$ZIP" "$folder")
  echo "$ZIP"
)

case ${1:-x64} in
  x64 | x86) package "${1:-x64}" ;;
  all)
    package x64
    package x86
    ;;
  *)
    echo "windows-package: the target is x64, x86 or all, not $1" >&2
    exit 2
    ;;
esac
