# Sourced by firebird4.sh and firebird5.sh, after setting MAJOR (4 or 5): Firebird MAJOR.0 for
# Linux as the tests run it, the server, its tools and its client library in a relocatable,
# stripped tree, packed as firebirdMAJOR.tar.xz (top folder firebirdMAJOR/). Both releases build
# the same way.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
source "$ROOT/scripts/thirdparty/pieces.sh"
source "$ROOT/scripts/thirdparty/recipe.sh"
PIECE=firebird$MAJOR
recipe_begin "$PIECE" "$PIECE" "[--rebuild] SOURCE" "$@"
((${#ARGS[@]} == 1)) || recipe_usage
recipe_work
S=$WORK/src
recipe_source "${ARGS[0]}" "$S"
grep -q "PRODUCT_VER_STRING \"$MAJOR\\.0\\." "$S/src/jrd/build_no.h" ||
  recipe_die "${ARGS[0]} is not the source of a Firebird $MAJOR.0"
# The built-in libtomcrypt is compiled through the libtool program, which only libtool-bin has.
recipe_packages g++ make cmake autoconf automake libtool libtool-bin libtommath-dev libicu-dev \
  libncurses-dev zlib1g-dev xz-utils
cd "$S"

NICE=(nice -n 19)
NOCONFIGURE=1 "${NICE[@]}" ./autogen.sh
# Binaries that find each other relative to their own folder, so the tree runs wherever it is
# unpacked; the prefix is only a compiled-in default. Debian 12 has no libtomcrypt-dev of the
# version Firebird wants: its own copy is built in.
"${NICE[@]}" ./configure --enable-binreloc --with-builtin-tomcrypt --prefix="/opt/$PIECE"
"${NICE[@]}" make -j"${JOBS:-2}"

# The built tree without its examples and build helpers.
B=$S/gen/Release/firebird
T=$WORK/$PIECE
mkdir -p "$T/bin"
for item in "$B"/*; do
  case ${item##*/} in
    bin | examples) ;;
    *) cp -a "$item" "$T/" ;;
  esac
done
for tool in firebird fbguard isql gbak gsplit gfix gsec gstat nbackup fbsvcmgr fbtracemgr \
  fb_lock_print fb_config; do
  cp "$B/bin/$tool" "$T/bin/"
done
# The built-in libtomcrypt is linked from the build folder: the tree gets the library itself.
for library in "$T"/lib/libtomcrypt.so*; do
  if [[ -L $library ]]; then
    built=$(readlink -f "$library")
    rm "$library"
    cp "$built" "$library"
  fi
done
find "$T" -type f -name '*.so*' -exec strip --strip-unneeded {} +
find "$T/bin" -type f ! -name fb_config -exec strip --strip-unneeded {} +
(cd "$WORK" && tar -cf - "$PIECE" | xz -9e >"$PIECE.tar.xz")

recipe_keep "$PIECE" "$WORK/$PIECE.tar.xz"
recipe_end
