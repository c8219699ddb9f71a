#!/usr/bin/env bash
# Run the 32-bit Windows tests in a whole emulated machine: a Debian 12 amd64 guest under
# qemu-system-x86_64 (TCG, no KVM), whose kernel runs 32-bit programs, so Wine's 32-bit loader
# runs there natively (under QEMU's user emulation, scripts/windows-x86-test.sh, Wine cannot
# make a window and now and then hangs). Inside the guest: a private Firebird 2.5 server, Xvfb,
# then every test executable of the x86 build under 32-bit Wine (those that need no server, the
# client layer and the write path through Firebird 2.5's own 32-bit fbclient.dll, the window),
# and the x86 package's window: tavrel.exe started with a login on a suite's voq.ini and that
# fbclient.dll at the suite's default path, its title checked for the licensee, a campaign file
# imported through the window to its closing box, the rows checked with isql-fb and a
# screenshot kept.
#
#   TAVREL_WINDOWS_DB_TESTS=ON bash scripts/windows-build.sh x86
#   bash scripts/windows-package.sh x86
#   bash scripts/x86-guest.sh              (as root: debootstrap, chroot)
#
# The guest is made once with debootstrap from the Debian mirror (TAVREL_GUEST_MIRROR) into
# ${TAVREL_GUEST_CACHE:-~/.cache/tavrel-x86-guest}, outside the repository: a kernel, an
# initramfs and an ext4 disk image made by mkfs.ext4 -d, with a 32-bit Wine prefix in it. Runs
# boot it with -snapshot, so the image stays as made, until the recipe (the packages, the
# steps that make it) changes; delete the folder to make it anew. The
# repository, ../shared and the pieces' cache are shared with the guest over 9p at the same
# paths, so the build's absolute paths hold there. Each run's log, status and screenshot are in
# the x86 folder's guest/ (build-windows/x86/guest/window.png). Packages on the host:
# qemu-system-x86 debootstrap (and e2fsprogs, xz-utils).
#
# Ends with how long each step took; the exit code is 0 when everything passed.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
TARGET=x86
CACHE=${TAVREL_GUEST_CACHE:-$HOME/.cache/tavrel-x86-guest}
MIRROR=${TAVREL_GUEST_MIRROR:-http://deb.debian.org/debian}
# The login the window is started with, stamped on the rows it imports.
LOGIN=GUEST32
LICENSEE='PREFEITURA MUNICIPAL DE SÃO JOÃO DAS ÁGUAS'
# What the guest runs of the x86 build.
TEST_EXECUTABLES=(tests/unit/unit_tests.exe tests/unit/campaign_file_tests.exe
  tests/unit/data_tests.exe tests/unit/client_load_tests.exe tests/db/firebird_tests.exe
  tests/ui/ui_tests.exe tests/db/write_path_tests.exe)

say() { echo "x86-guest: $*" >&2; }
die() {
  say "$*"
  exit 1
}

# ---------------------------------------------------------------------------------------------
# Inside the guest (the guest's init calls the script so).

# Each test executable runs whole, as one Wine process, as in scripts/windows-x86-test.sh, with
# the Qt and MinGW DLLs found where they lie, as scripts/wine-run.sh finds them.
guest_run_tests() {
  local executable=$1 limit=$2 started=$SECONDS status=0
  shift 2
  say "== $executable"
  timeout -k 10 "$limit" env "$@" WINEQT_QPA_PLATFORM=offscreen \
    WINEQT_QPA_FONTDIR='C:\windows\Fonts' \
    WINEPATH="$(windows_path "$QT_MINGW/bin");$(windows_path "$LOCAL/runtime")" \
    "${WINE[@]}" "$BUILD/$executable" || status=$?
  timings+=("$executable $((SECONDS - started)) s")
  [[ $status -eq 0 ]] || failed+=("$executable (exit $status)")
}

isql_count() { # SQL that selects one number
  printf 'set list on;\n%s;\n' "$1" |
    /usr/bin/isql-fb -q -user SYSDBA -password tulipvane "localhost/$PORT:$DATABASE" |
    awk 'NF == 2 { print $2 }'
}

# The visible top-level windows whose name matches $1.
windows_named() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null || true
}

# The package as a clerk's installation: the zip's folder beside a suite's voq.ini, the suite's
# client at its default path, the program started with a login; then a file imported through the
# window as a clerk does it, with the mouse and the keyboard.
guest_window_test() {
  local suite=/root/voq/tavrel-32bits base=/root/voq/ client_dir window box title
  local before after inserted rewritten waited year out
  year=$(date +%Y)
  DATABASE=${base}SGB_DADOS/VOQDADOS.FDB
  unzip -q "$ZIP" -d /root/voq
  bash "$ROOT/scripts/mkdb.sh" "$PORT" "$DATABASE" SYSDBA >/dev/null
  # The demo's licensee and contributors, which the sample files are made against.
  if ! out=$(/usr/bin/isql-fb -q -bail -ch UTF8 -user SYSDBA -password tulipvane \
    -i "$ROOT/sql/demo_data.sql" "localhost/$PORT:$DATABASE" 2>&1) || [[ -n $out ]]; then
    die "filling the database failed: $out"
  fi
  # No CaminhoDLLCON or DLLCON: the suite's default, where its installer puts its client.
  printf '[VOQ]\r\nServidor=localhost\r\nSO_Servidor=LINUX\r\nPORTACON=%s\r\nCaminho_Base_Dados=%s\r\n' \
    "$PORT" "$base" >"$suite/voq.ini"
  client_dir="$WINEPREFIX/drive_c/Arquivos de programas/Firebird/Firebird_2_1/bin"
  mkdir -p "$client_dir" "$WINEPREFIX/drive_c/dados"
  cp "$CLIENT" "$client_dir/fbclient.dll"
  cp "$JOB/samples/cnpj_campanha_$year.txt" "$WINEPREFIX/drive_c/dados/"
  before=$(isql_count 'select count(*) from GR_CONTRIB_CAMPANHA')

  (cd "$suite" && exec "${WINE[@]}" tavrel.exe "$LOGIN") >"$JOB/tavrel.out" 2>&1 &
  TAVREL_PID=$!
  for ((waited = 0; waited < 300; waited += 2)); do
    window=$(windows_named 'Importador de CNPJ' | head -n 1)
    [[ -n $window ]] && break
    kill -0 "$TAVREL_PID" 2>/dev/null || die "tavrel.exe ended before its window showed"
    sleep 2
  done
  [[ -n $window ]] || die "no window after $waited s"
  say "window after $waited s"
  # The grid is filled after the window shows; give it time to paint.
  sleep 15
  title=$(xdotool getwindowname "$window")
  say "title: $title"
  [[ $title == *" - $LICENSEE" ]] || die "the title does not end with the licensee"
  import -window root "$JOB/window-open.png"

  # No window manager: the window takes keys after a click in it. The path field lies 20 pixels
  # into the band under the 25-pixel title band; "Importar" beside it.
  xdotool mousemove --window "$window" 300 55 click 1
  sleep 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 50 "C:\\dados\\cnpj_campanha_$year.txt"
  sleep 1
  xdotool mousemove --window "$window" 700 50 click 1
  box=
  for ((waited = 0; waited < 600; waited += 2)); do
    box=$(windows_named . | grep -vx "$window" | head -n 1)
    [[ -n $box ]] && break
    sleep 2
  done
  [[ -n $box ]] || die "no box after $waited s"
  sleep 3
  say "box \"$(xdotool getwindowname "$box")\" after $waited s"
  import -window root "$JOB/window.png"
  xdotool mousemove --window "$box" 10 10 click 1
  xdotool key --clearmodifiers Return
  sleep 5
  [[ -z $(windows_named . | grep -vx "$window") ]] || die "the box is still open after Enter"

  after=$(isql_count 'select count(*) from GR_CONTRIB_CAMPANHA')
  inserted=$(isql_count "select count(*) from GR_CONTRIB_CAMPANHA where LOGIN_INC_CAM = '$LOGIN'")
  rewritten=$(isql_count "select count(*) from GR_CONTRIB_CAMPANHA where LOGIN_ALT_CAM = '$LOGIN'")
  say "rows: $before before, $after after; inserted by $LOGIN $inserted, rewritten $rewritten"
  # What the sample file does to the demo's rows (scripts/make_samples.py, README).
  [[ $inserted == 200 && $rewritten == 13 && $after == $((before + 200)) ]] ||
    die "the rows are not those of the file"
  import -window root "$JOB/window-after.png"

  # Esc closes the window and ends the program, as "Sair" does.
  xdotool mousemove --window "$window" 300 55 click 1
  xdotool key --clearmodifiers Escape
  for ((waited = 0; waited < 60; waited += 2)); do
    kill -0 "$TAVREL_PID" 2>/dev/null || break
    sleep 2
  done
  if kill -0 "$TAVREL_PID" 2>/dev/null; then
    die "tavrel.exe still running $waited s after Esc"
  fi
  wait "$TAVREL_PID" || die "tavrel.exe ended with status $?"
  say "the window closed on Esc"
}

inside() {
  JOB=$1
  export HOME=/root PATH="$JOB/bin:$PATH" TERM=dumb
  ip link set lo up
  # No tmpfs on /tmp: the shares may lie under it (a clone in /tmp), and the run's writes to the
  # disk go to qemu's snapshot anyway.
  mkdir -p /dev/pts /dev/shm
  mount -t devpts devpts /dev/pts
  mount -t tmpfs shm /dev/shm
  cut -d' ' -f1 /proc/uptime >"$JOB/booted"
  say "guest booted in $(<"$JOB/booted") s (the guest's clock)"
  # Wine loads DLLs read over 9p wrongly here (seen: "Unimplemented function
  # libstdc++-6.dll._ZNSt8ios_base4InitC1Ev", Qt6Core.dll failing to initialize), so what it
  # runs is copied onto the guest's disk first, laid out as the Windows working folder.
  local host_target host_zip
  host_target=$(dirname "$JOB")
  host_zip=$(dirname "$host_target")/tavrel-windows-$TARGET.zip
  LOCAL=/root/windows
  mkdir -p "$LOCAL/runtime" "$LOCAL/$TARGET/tavrel/tests/unit" "$LOCAL/$TARGET/tavrel/tests/ui" \
    "$LOCAL/$TARGET/tavrel/tests/db"
  cp "$JOB"/runtime/*.dll "$LOCAL/runtime/"
  export TAVREL_WINDOWS_DIR=$LOCAL WINEPREFIX=/root/wine
  source "$ROOT/scripts/windows-env.sh"
  source "$ROOT/scripts/thirdparty/pieces.sh"
  mkdir -p "$QT_MINGW/bin"
  cp "$host_target/$QT_NAME"/bin/*.dll "$QT_MINGW/bin/"
  cp -r "$host_target/$QT_NAME/plugins" "$QT_MINGW/"
  for file in "${TEST_EXECUTABLES[@]}"; do
    cp "$host_target/tavrel/$file" "$BUILD/$file"
  done
  cp "$host_target/fastreserve32.so" "$FASTRESERVE"
  cp "$host_zip" "$ZIP"
  CLIENT=$(piece_path fbclient-x86) || die "needs $(piece_need fbclient-x86)"
  cp "$CLIENT" "$LOCAL/fbclient.dll"
  CLIENT=$LOCAL/fbclient.dll
  failed=()
  timings=()

  local started=$SECONDS
  SERVER_DIR=/root/fbserver25
  PORT=$(TZ=America/Sao_Paulo TAVREL_FB_SERVER=25 bash "$ROOT/scripts/fbserver.sh" start \
    "$SERVER_DIR")
  Xvfb :1 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  export DISPLAY=:1
  wine_start
  timings+=("server, display and Wine $((SECONDS - started)) s")

  local database=(TAVREL_FB_DIR="$SERVER_DIR" TAVREL_FB_CLIENT="$CLIENT"
    TAVREL_NEEDS="fbclient-x86 firebird25")
  guest_run_tests tests/unit/unit_tests.exe 600
  guest_run_tests tests/unit/campaign_file_tests.exe 600
  guest_run_tests tests/unit/data_tests.exe 600
  guest_run_tests tests/unit/client_load_tests.exe 600
  guest_run_tests tests/db/firebird_tests.exe 900 "${database[@]}"
  # Under TCG beside CI's other tests it took 586 s (2026-12-13); niced, over 900 s.
  guest_run_tests tests/ui/ui_tests.exe 1800
  guest_run_tests tests/db/write_path_tests.exe 1200 "${database[@]}"

  started=$SECONDS
  if (guest_window_test); then
    :
  else
    failed+=("the package's window")
  fi
  timings+=("the package's window $((SECONDS - started)) s")

  printf 'x86-guest: %s\n' "${timings[@]}" >&2
  if [[ ${#failed[@]} -ne 0 ]]; then
    say "failed: ${failed[*]}"
    return 1
  fi
}

if [[ ${1:-} == --inside ]]; then
  inside "$2"
  exit
fi

# ---------------------------------------------------------------------------------------------
# On the host.

source "$ROOT/scripts/windows-env.sh"
source "$ROOT/scripts/thirdparty/pieces.sh"
[[ $(id -u) -eq 0 ]] || die "making the guest needs root (debootstrap, chroot)"

GUEST_PACKAGES=(
  # the kernel (32-bit programs run under its IA32 emulation) and its initramfs
  linux-image-amd64 initramfs-tools kmod iproute2
  # 32-bit Wine, with wine64's wineserver that scripts/windows-env.sh runs
  wine wine32:i386 wine64 fonts-wine
  # the display, the clicks and keys, the screenshots, a font
  xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core
  # the private Firebird 2.5 server and the tools the tests and scripts/mkdb.sh run
  firebird3.0-utils libicu72 xz-utils tzdata locales unzip procps
)

# The guest's init: mounts the run's folder, whose path the kernel's command line gives, and runs
# its init script; powers the machine off whatever happens.
GUEST_INIT='#!/bin/sh
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev 2>/dev/null
modprobe 9pnet_virtio
modprobe 9p
mkdir -p "$tavrel_job"
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,cache=mmap job "$tavrel_job"
/bin/bash "$tavrel_job/init" >"$tavrel_job/guest.log" 2>&1
echo $? >"$tavrel_job/status"
sync
echo o >/proc/sysrq-trigger
sleep 60
'

make_guest() {
  local part=$CACHE/make.part root kernel
  root=$part/root
  rm -rf "$part"
  mkdir -p "$part"
  debootstrap --arch=amd64 --variant=minbase bookworm "$root" "$MIRROR" >"$part/debootstrap.log"
  # The Wine prefix made in the guest must pass as a 32-bit one; apt's services stay down.
  chroot "$root" dpkg --add-architecture i386
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
  # The initramfs needs only the disk's drivers; 9p is loaded from the disk.
  mkdir -p "$root/etc/initramfs-tools"
  printf 'virtio_pci\nvirtio_blk\next4\n' >>"$root/etc/initramfs-tools/modules"
  mount -t proc proc "$root/proc"
  local status=0
  chroot "$root" /bin/sh -c "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get \
    install -y -q --no-install-recommends ${GUEST_PACKAGES[*]} && apt-get clean" \
    >"$part/apt.log" 2>&1 || status=$?
  umount "$root/proc"
  [[ $status -eq 0 ]] || die "installing the guest's packages failed; see $part/apt.log"
  # Wine takes a Brazilian workstation's regional forms from this locale.
  echo 'pt_BR.UTF-8 UTF-8' >"$root/etc/locale.gen"
  chroot "$root" locale-gen >>"$part/apt.log"
  printf '%s' "$GUEST_INIT" >"$root/sbin/tavrel-init"
  chmod +x "$root/sbin/tavrel-init"
  echo tavrel-x86-guest >"$root/etc/hostname"
  printf '127.0.0.1 localhost tavrel-x86-guest\n' >"$root/etc/hosts"
  kernel=$(cd "$root/boot" && ls vmlinuz-* | sort -V | tail -n 1)
  cp "$root/boot/$kernel" "$part/vmlinuz"
  cp "$root/boot/initrd.img-${kernel#vmlinuz-}" "$part/initrd.img"
  # The files as they are, owners included, into an image with room for the prefix and a run.
  mkfs.ext4 -q -F -L tavrel -d "$root" "$part/disk.img" \
    "$(($(du -sm "$root" | cut -f1) + 3072))M"
  rm -rf "$root"
  mv "$part" "$CACHE/guest.part"
  rm -rf "$CACHE/guest"
  mv "$CACHE/guest.part" "$CACHE/guest"
}

GUEST=$CACHE/guest
JOB=$TARGET_DIR/guest
# Folders the guest sees at the paths the host has them at, as the scripts name them: a link
# on the way (../shared may be one) is followed by qemu, not seen by the guest.
SHARES=()
share() {
  [[ -d $1 ]] && SHARES+=("$(cd "$1" && pwd)")
  return 0
}

# Boots the guest on the run's folder, whose init script is in place; the rest of $@ goes to
# qemu. Returns the guest's status.
boot() {
  local i=0 args=() tags="" status path mode
  for path in "${SHARES[@]}"; do
    # Only the Windows working folder is written, by the tests.
    mode=readonly=on
    [[ $path == "$WIN" ]] && mode=readonly=off
    args+=(-virtfs "local,path=$path,mount_tag=share$i,security_model=none,$mode")
    tags+="mkdir -p '$path' && mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,cache=mmap share$i '$path'
"
    i=$((i + 1))
  done
  { printf '%s' "$tags"; cat; } >"$JOB/init.tmp"
  mv "$JOB/init.tmp" "$JOB/init"
  rm -f "$JOB/status" "$JOB/guest.log"
  touch "$JOB/guest.log"
  tail -n +1 -f "$JOB/guest.log" >&2 &
  local tail_pid=$!
  status=0
  timeout -k 10 "${TAVREL_GUEST_TIMEOUT:-7200}" qemu-system-x86_64 -m 2048 -smp 2 -nographic \
    -no-reboot -kernel "$GUEST/vmlinuz" -initrd "$GUEST/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 panic=1 quiet init=/sbin/tavrel-init tavrel_job=$JOB" \
    -drive "file=$GUEST/disk.img,format=raw,if=virtio" "$@" \
    -virtfs "local,path=$JOB,mount_tag=job,security_model=none" "${args[@]}" \
    </dev/null >"$JOB/console.log" 2>&1 || status=$?
  sleep 1
  kill "$tail_pid" 2>/dev/null || true
  wait "$tail_pid" 2>/dev/null || true
  [[ $status -eq 0 ]] || say "qemu ended with status $status; its console: $JOB/console.log"
  [[ -f $JOB/status ]] || return 1
  return "$(<"$JOB/status")"
}

command -v qemu-system-x86_64 >/dev/null || die "needs qemu-system-x86_64 (package qemu-system-x86)"
command -v debootstrap >/dev/null || die "needs debootstrap"

# The prefix is made once, in the image itself.
PREFIX_SCRIPT='export WINEPREFIX=/root/wine WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
/usr/lib/wine/wine wineboot --init && /usr/lib/wine/wineserver64 -w
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$WINEPREFIX/drive_c/windows/Fonts/"'

# A guest made by another recipe is made anew; one made by this recipe serves every run.
RECIPE=$({
  declare -f make_guest
  printf '%s\n' "${GUEST_PACKAGES[@]}" "$GUEST_INIT" "$PREFIX_SCRIPT" "$MIRROR"
} | sha256sum | cut -d' ' -f1)

host_timings=()
mkdir -p "$CACHE"
started=$SECONDS
if [[ ! -f $GUEST/disk.img || $(cat "$GUEST/recipe" 2>/dev/null) != "$RECIPE" ]]; then
  say "making the guest in $CACHE (debootstrap, packages, image)"
  make_guest
  host_timings+=("making the guest $((SECONDS - started)) s")
  started=$SECONDS
  rm -rf "$JOB"
  mkdir -p "$JOB"
  echo "$PREFIX_SCRIPT" | boot || die "making the guest's Wine prefix failed; see $JOB/guest.log"
  echo "$RECIPE" >"$GUEST/recipe"
  host_timings+=("making the guest's Wine prefix $((SECONDS - started)) s")
else
  say "the guest in $CACHE serves: made by this recipe"
fi

for file in "${TEST_EXECUTABLES[@]}"; do
  [[ -f $BUILD/$file ]] ||
    die "no $BUILD/$file: TAVREL_WINDOWS_DB_TESTS=ON bash scripts/windows-build.sh x86"
done
[[ -f $ZIP ]] || die "no $ZIP: bash scripts/windows-package.sh x86"
piece_path fbclient-x86 >/dev/null || die "needs $(piece_need fbclient-x86)"
piece_path firebird25 >/dev/null || die "needs $(piece_need firebird25)"

# The run's folder: the MinGW runtime DLLs and a stand-in for the compiler that tells where they
# are (scripts/windows-env.sh asks it), the preload library built here (the guest has no
# compiler) and the sample files.
rm -rf "$JOB"
mkdir -p "$JOB/bin" "$JOB/runtime" "$JOB/samples"
cp "${RUNTIME_DLLS[@]}" "$JOB/runtime/"
cat >"$JOB/bin/$TRIPLE-g++-posix" <<'EOF'
#!/bin/sh
echo "/root/windows/runtime/${1#-print-file-name=}"
EOF
chmod +x "$JOB/bin/$TRIPLE-g++-posix"
if [[ ! $FASTRESERVE -nt $ROOT/scripts/windows/fastreserve.c ]]; then
  gcc -m32 -O2 -shared -fPIC "$ROOT/scripts/windows/fastreserve.c" -o "$FASTRESERVE" -ldl
fi
python3 "$ROOT/scripts/make_samples.py" "$JOB/samples" >/dev/null

share "$ROOT"
share "$SHARED_DIR"
share "$CACHE_DIR"
share "$WIN"

started=$SECONDS
status=0
# -snapshot: what the run writes to the disk goes away with it.
echo "exec bash '$ROOT/scripts/x86-guest.sh' --inside '$JOB'" | boot -snapshot || status=$?
host_timings+=("the guest's run, boot to power-off $((SECONDS - started)) s")
[[ -f $JOB/booted ]] && host_timings+=("booting the guest $(<"$JOB/booted") s")

printf 'x86-guest: %s\n' "${host_timings[@]}" >&2
[[ -f $JOB/window.png ]] && say "screenshot: $JOB/window.png"
if [[ $status -ne 0 ]]; then
  say "failed (status $status); the guest's log: $JOB/guest.log"
  exit 1
fi
