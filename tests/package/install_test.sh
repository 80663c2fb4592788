#!/bin/sh
# install_test.sh BUILD_DIR VERSION SOURCE_DIR
# The Debian packages as a headless host and a desktop get them: lintian
# finds no error or warning in either; kade alone (no Qt, no X) is installed
# with dpkg into a scratch root and does the typical job from its own
# examples, with the script and on the terminal, and --frontend desktop says
# which package is missing; its files are those the built kade writes; then
# kade-desktop is added, both are removed and nothing of them is left.
set -eu

build=$1
version=$2
source=$3
arch=$(dpkg --print-architecture)
deb=$build/kade_${version}_${arch}.deb
desktop_deb=$build/kade-desktop_${version}_${arch}.deb
image_deb=$build/kade-image_${version}_${arch}.deb
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "$deb is missing (make package)"

work=$(mktemp -d "${TMPDIR:-/tmp}/kade-package-XXXXXX")
tmux_server="kade-package-$$"
trap 'tmux -L "$tmux_server" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: > "$root/var/lib/dpkg/status"
as_root=""
[ "$(id -u)" -eq 0 ] || as_root=fakeroot
dpkg_root() {
  $as_root dpkg --root="$root" --log=/dev/null --force-script-chrootless --force-not-root "$@"
}

# lintian: no error and no warning, in either package.
debs="$deb"
[ -f "$desktop_deb" ] && debs="$debs $desktop_deb"
[ -f "$image_deb" ] && debs="$debs $image_deb"
# shellcheck disable=SC2086
lintian --fail-on error,warning $debs > "$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
echo "lintian:"; grep -v 'root privileges' "$work/lintian.log" || echo "  nothing to report"

# What kade declares: the libraries it links, found by shlibdeps, and none
# of Qt or X.
depends=$(dpkg-deb -f "$deb" Depends)
echo "kade Depends: $depends"
echo "kade Installed-Size: $(dpkg-deb -f "$deb" Installed-Size) KiB"
for library in libc6 libstdc++6 libjsoncpp25 libnettle8 zlib1g; do
  echo "$depends" | grep -q "$library" || fail "Depends lacks $library"
done
if echo "$depends" | grep -Eiq 'qt|libx'; then fail "kade depends on Qt or X: $depends"; fi
if dpkg-deb -c "$deb" | grep -q libkade_desktop; then fail "kade holds the desktop front end"; fi
if dpkg-deb -c "$deb" | grep -q libkade_image; then fail "kade holds the disk image engine"; fi
if echo "$depends" | grep -Eq 'guestfs|qemu'; then fail "kade depends on libguestfs or qemu: $depends"; fi
if [ -f "$image_deb" ]; then
  image_depends=$(dpkg-deb -f "$image_deb" Depends)
  echo "kade-image Depends: $image_depends"
  for needed in "kade (= $version)" libguestfs0 qemu-system-x86 linux-image; do
    echo "$image_depends" | grep -q "$needed" || fail "kade-image does not depend on $needed"
  done
fi
if [ -f "$desktop_deb" ]; then
  desktop_depends=$(dpkg-deb -f "$desktop_deb" Depends)
  echo "kade-desktop Depends: $desktop_depends"
  echo "$desktop_depends" | grep -q "kade (= $version)" || fail "kade-desktop does not depend on kade $version"
  echo "$desktop_depends" | grep -q "libqt6widgets6" || fail "kade-desktop does not depend on Qt Widgets"
fi

# kade alone. The packages it depends on are this host's; the scratch root
# has no record of them.
dpkg_root --force-depends -i "$deb" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "dpkg -i"; }
dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}\n' kade | grep -q "install ok installed" ||
  fail "kade is not installed in the scratch root"

kade=$root/usr/bin/kade
libdir=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/kade
for file in usr/bin/kade $libdir/libFENUVORN.so $libdir/libFENUREAD.so $libdir/libkadeplatform.so $libdir/libkade_terminal.so \
            usr/share/kade/FENUMRES.DLL usr/share/kade/KADEHELP.HLP usr/share/doc/kade/README.md \
            usr/share/doc/kade/copyright usr/share/doc/kade/changelog.gz usr/share/man/man1/kade.1.gz \
            usr/share/bash-completion/completions/kade usr/share/kade/examples/typical-run.script \
            usr/share/kade/examples/sample/machine.toml; do
  [ -f "$root/$file" ] || fail "/$file is not installed"
done
# The man page is the one the build made from --help.
zcat "$root/usr/share/man/man1/kade.1.gz" | cmp -s - "$build/share/kade.1" || fail "the installed man page is not the built one"
# The Ansible collection, as ansible-galaxy installs it, where Ansible looks for collections.
collection=$root/usr/share/ansible/collections/ansible_collections/kade/fleet
[ -f "$collection/MANIFEST.json" ] || fail "the collection kade.fleet is not installed"
[ -f "$collection/plugins/module_utils/kade_report.py" ] || fail "the collection has no module_utils"
if command -v ansible-doc > /dev/null; then
  for module in kade_configure kade_undo kade_settings kade_info; do
    ANSIBLE_COLLECTIONS_PATH="$root/usr/share/ansible/collections" ansible-doc "kade.fleet.$module" > /dev/null ||
      fail "ansible-doc cannot read the installed kade.fleet.$module"
  done
fi
# Nothing of the installed files points into the build tree.
for elf in "$kade" "$root/$libdir"/*.so; do
  if readelf -d "$elf" | grep -E 'RPATH|RUNPATH' | grep -q "$build"; then
    fail "$elf looks for libraries in the build tree"
  fi
done
ldd "$kade" | grep -q "libkadeplatform.so => $root/usr/bin/../${libdir#usr/}/" || { ldd "$kade"; fail "kade does not link the installed platform library"; }

# Without kade-desktop: the script and the terminal, and the desktop asked
# for names its package.
[ "$("$kade" front-ends | tr '\n' ' ')" = "script terminal " ] || fail "front ends of kade alone: $("$kade" front-ends | tr '\n' ' ')"
cp -R "$root/usr/share/kade/examples/sample" "$work/asked"
"$kade" resources install "$work/asked" > /dev/null
status=0
DISPLAY=:0 "$kade" configure "$work/asked" --frontend desktop > "$work/asked.out" 2> "$work/asked.err" < /dev/null || status=$?
[ "$status" -eq 2 ] || fail "--frontend desktop without kade-desktop exited $status"
grep -q "install the package kade-desktop" "$work/asked.err" || fail "--frontend desktop said: $(cat "$work/asked.err")"
# Without kade-image, an image is refused with the package to install.
head -c 512 /dev/zero > "$work/disk.img" && printf '\125\252' | dd of="$work/disk.img" bs=1 seek=510 conv=notrunc 2>/dev/null
status=0
"$kade" configure "$work/disk.img" > "$work/image.out" 2> "$work/image.err" < /dev/null || status=$?
[ "$status" -eq 9 ] || fail "an image without kade-image exited $status"
grep -q "package kade-image" "$work/image.err" || fail "an image without kade-image: $(cat "$work/image.err")"

# The typical job as the man page's first example runs it, from the
# installed examples, and the same run with the built kade.
examples=$root/usr/share/kade/examples
cp -R "$examples/sample" "$work/installed"
cp -R "$source/machines/sample" "$work/built"
"$kade" resources install "$work/installed" > "$work/resources.out"
grep -qx 'installed C:\\KADE\\DLL\\FENUMRES.DLL' "$work/resources.out" || fail "resources install: $(cat "$work/resources.out")"
for file in DLL/FENUMRES.DLL KADEHELP.HLP DLL/FENUMRES.TOML KADEHELP.TOML; do
  [ -f "$build/share/${file##*/}" ] || continue
  cmp -s "$root/usr/share/kade/${file##*/}" "$work/installed/C/KADE/$file" || fail "C:\\KADE\\$file is not the package's"
done
"$source/resources/install-resources.sh" "$work/built/C/KADE" "$build"
out=$("$kade" configure "$work/installed" --script "$examples/typical-run.script")
[ "$out" = "result=1 touched=1" ] || fail "installed kade printed: $out"
"$build/bin/kade" configure "$work/built" --script "$source/scripts/typical-run.script" > /dev/null
diff -r -x .kade "$work/installed" "$work/built" || fail "the installed kade wrote other files than the built one"
[ -f "$work/installed/C/VORN/BIN/QELCONFG.INI" ] || fail "no QELCONFG.INI written"
# The installed kade reads the settings through the installed readers, as the built one does.
[ "$("$kade" show "$work/installed")" = "$("$build/bin/kade" show "$work/built")" ] ||
  fail "the installed kade shows other settings than the built one"
# The same run again changes no byte.
again=$("$kade" configure "$work/installed" --script "$examples/typical-run.script" --json)
echo "$again" | grep -q '"exit_status":0,.*"changed":false' || fail "second run: $again"

# The terminal front end of the installed kade: the main dialog, then Esc.
if command -v tmux > /dev/null; then
  cp -R "$examples/sample" "$work/terminal"
  "$kade" resources install "$work/terminal" > /dev/null
  tmux -L "$tmux_server" new-session -d -x 80 -y 24 \
    "env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color '$kade' configure '$work/terminal'; echo \"kade exited \$?\"; sleep 30"
  seen() {
    tries=0
    until tmux -L "$tmux_server" capture-pane -p | grep -q "$1"; do
      tries=$((tries + 1))
      [ "$tries" -lt 100 ] || { tmux -L "$tmux_server" capture-pane -p; fail "the terminal never showed: $1"; }
      sleep 0.1
    done
  }
  seen "Socket Access Configuration"
  tmux -L "$tmux_server" send-keys Escape
  seen "kade exited 0"
  tmux -L "$tmux_server" kill-server
fi

# kade-desktop beside it: the desktop front end is there.
if [ -f "$desktop_deb" ]; then
  dpkg_root --force-depends -i "$desktop_deb" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "dpkg -i kade-desktop"; }
  [ "$("$kade" front-ends | tr '\n' ' ')" = "script terminal desktop " ] || fail "front ends with kade-desktop: $("$kade" front-ends | tr '\n' ' ')"
  dpkg_root -r kade-desktop > "$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "dpkg -r kade-desktop"; }
fi

dpkg_root -r kade > "$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "dpkg -r"; }
left=$(cd "$root" && find usr -type f 2>/dev/null || true)
[ -z "$left" ] || fail "left after removal: $left"
echo "packages installed, run and removed: $(basename "$deb")${desktop_deb:+ $(basename "$desktop_deb")}"
