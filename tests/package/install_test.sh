#!/bin/sh
# install_test.sh BUILD_DIR VERSION SOURCE_DIR
# Installs BUILD_DIR/kade_VERSION_ARCH.deb with dpkg into a scratch root,
# checks what it holds and declares, configures a copy of the sample machine
# with the installed kade alone (its resources from the package, none from
# the build tree) and compares the files with those of the built kade, then
# removes the package and checks that nothing of it is left.
set -eu

build=$1
version=$2
source=$3
deb=$build/kade_${version}_$(dpkg --print-architecture).deb
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "$deb is missing (make package)"

work=$(mktemp -d "${TMPDIR:-/tmp}/kade-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$work/bin"
: > "$root/var/lib/dpkg/status"
# The maintainer scripts run ldconfig; in a scratch root that has no shell of
# its own they run outside it, where this stand-in keeps the host's cache
# as it is.
printf '#!/bin/sh\nexit 0\n' > "$work/bin/ldconfig"
chmod +x "$work/bin/ldconfig"
as_root=""
[ "$(id -u)" -eq 0 ] || as_root=fakeroot
dpkg_root() {
  PATH="$work/bin:$PATH" $as_root dpkg --root="$root" --log=/dev/null \
    --force-script-chrootless --force-not-root "$@"
}

# What the package declares: the libraries it links, found by shlibdeps.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libtomlplusplus3 libnettle8 zlib1g; do
  echo "$depends" | grep -q "$library" || fail "Depends lacks $library"
done

# The packages it depends on are this host's; the scratch root has no record of them.
dpkg_root --force-depends -i "$deb" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "dpkg -i"; }
dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}\n' kade | grep -q "install ok installed" ||
  fail "kade is not installed in the scratch root"

kade=$root/usr/bin/kade
for file in usr/bin/kade usr/lib/kade/libFENUVORN.so usr/lib/kade/libFENUREAD.so usr/lib/kade/libkadeplatform.so \
            usr/share/kade/FENUMRES.DLL usr/share/kade/KADEHELP.HLP usr/share/doc/kade/README.md; do
  [ -f "$root/$file" ] || fail "/$file is not installed"
done
# The Ansible module and what it shares are where Ansible looks for them.
[ -f "$root/usr/share/ansible/plugins/module_utils/kade_report.py" ] || fail "module_utils not installed"
if command -v ansible-doc > /dev/null; then
  ansible-doc -M "$root/usr/share/ansible/plugins/modules" kade_configure > /dev/null ||
    fail "ansible-doc cannot read the installed kade_configure"
fi
# Nothing of the installed files points into the build tree.
for elf in "$kade" "$root"/usr/lib/kade/*.so; do
  if readelf -d "$elf" | grep -E 'RPATH|RUNPATH' | grep -q "$build"; then
    fail "$elf looks for libraries in the build tree"
  fi
done
ldd "$kade" | grep -q "libkadeplatform.so => $root/usr/bin/../lib/kade/" || { ldd "$kade"; fail "kade does not link the installed platform library"; }

# The installed kade loads the same front ends as the built one, from the package.
[ "$("$kade" front-ends)" = "$("$build/bin/kade" front-ends)" ] ||
  fail "front ends: installed $("$kade" front-ends | tr '\n' ' '), built $("$build/bin/kade" front-ends | tr '\n' ' ')"
for module in "$build"/lib/libkade_*.so; do
  [ -f "$root/usr/lib/kade/${module##*/}" ] || fail "front end ${module##*/} is not installed"
done

# The same run with the installed and with the built kade, on two copies.
cp -R "$source/machines/sample" "$work/installed"
cp -R "$source/machines/sample" "$work/built"
"$kade" resources install "$work/installed" > "$work/resources.out"
grep -qx 'installed C:\\KADE\\DLL\\FENUMRES.DLL' "$work/resources.out" || fail "resources install: $(cat "$work/resources.out")"
for file in DLL/FENUMRES.DLL KADEHELP.HLP DLL/FENUMRES.TOML KADEHELP.TOML; do
  [ -f "$build/share/${file##*/}" ] || continue
  cmp -s "$root/usr/share/kade/${file##*/}" "$work/installed/C/KADE/$file" || fail "C:\\KADE\\$file is not the package's"
done
"$source/resources/install-resources.sh" "$work/built/C/KADE" "$build"
out=$("$kade" configure "$work/installed" --script "$source/scripts/typical-run.script")
[ "$out" = "result=1 touched=1" ] || fail "installed kade printed: $out"
"$build/bin/kade" configure "$work/built" --script "$source/scripts/typical-run.script" > /dev/null
diff -r -x .kade "$work/installed" "$work/built" || fail "the installed kade wrote other files than the built one"
[ -f "$work/installed/C/VORN/BIN/QELCONFG.INI" ] || fail "no QELCONFG.INI written"
# The installed kade reads the settings through the installed readers, as the built one does.
[ "$("$kade" show "$work/installed")" = "$("$build/bin/kade" show "$work/built")" ] ||
  fail "the installed kade shows other settings than the built one"
# The same run again changes no byte.
again=$("$kade" configure "$work/installed" --script "$source/scripts/typical-run.script" --json)
echo "$again" | grep -q '"exit_status":0,.*"changed":false' || fail "second run: $again"

dpkg_root -r kade > "$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "dpkg -r"; }
left=$(cd "$root" && find usr -type f 2>/dev/null || true)
[ -z "$left" ] || fail "left after removal: $left"
echo "package installed, run and removed: $(basename "$deb")"
