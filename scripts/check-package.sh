#!/usr/bin/env bash
# Makes the Debian package from a built tree with cpack (nothing is rebuilt), unpacks it into a
# throwaway root with dpkg -x and checks it: the files where they belong, dependencies computed
# by dpkg-shlibdeps, the programs start from the unpacked tree, the desktop entry and the
# AppStream file are valid, and lintian reports no error. Prints lintian's other findings.
#   check-package.sh [build folder] [folder for the .deb]
# Exit 77 (a skipped test) when a packaging tool is missing.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
for t in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
  command -v "$t" >/dev/null || { echo "SKIP: $t is not installed (scripts/install-deps.sh installs it)"; exit 77; }
done
work=$(mktemp -d /tmp/pmpkg.XXXXXX)
trap 'rm -rf "$work"' EXIT
out=${2:-$work/out}
mkdir -p "$out"
out=$(cd "$out" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -f "$out"/purchase_*.deb
(cd "$build" && cpack -G DEB -B "$out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/purchase_*.deb)
echo "package: $deb"
dpkg-deb -f "$deb"

depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6core6 libqt6widgets6 libqt6sql6 libsodium libc6 libqt6sql6-sqlite libicu; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
libdir=$(cd "$root" && find usr/lib -name libapp.so -printf '%h\n')
[[ "$libdir" == usr/lib/*purchase ]] || fail "private libraries in '$libdir'"
for f in usr/bin/purchase usr/bin/dbinstall usr/bin/dblink "$libdir/libapp.so" \
         usr/share/purchase/Qr/frCaigouInDept.xml usr/share/purchase/docs/help/index.html \
         usr/share/applications/org.quenvar.purchase.desktop usr/share/metainfo/org.quenvar.purchase.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/org.quenvar.purchase.svg usr/share/man/man1/purchase.1.gz \
         usr/share/doc/purchase/copyright usr/share/doc/purchase/changelog.gz; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done
# User files are never part of the package, so removing it removes none.
[ -z "$(find "$root" -name Config.ini -o -name '*.db' -o -name '*.log')" ] || fail "the package carries user files"

home=$work/home
mkdir -p "$home"
run() { env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"; }
run "$root/usr/bin/purchase" --version
where=$(run "$root/usr/bin/purchase" --where)
grep -q "^mode: installed" <<<"$where" || fail "the unpacked program is not in installed mode: $where"
grep -qx "templates: $root/usr/share/purchase/Qr" <<<"$where" || fail "templates: $where"
run "$root/usr/bin/dbinstall" --help >/dev/null || fail "dbinstall --help"

desktop-file-validate "$root/usr/share/applications/org.quenvar.purchase.desktop" || fail "desktop entry"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/org.quenvar.purchase.metainfo.xml" \
  || fail "AppStream metainfo"

# lintian refuses nothing as root but says so; its findings are printed, errors fail.
lintian --allow-root --fail-on error --display-info --tag-display-limit 0 "$deb" | tee "$work/lintian.log" \
  || fail "lintian found errors"
echo "lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors, $(grep -c '^W:' "$work/lintian.log" || true) warnings," \
     "$(grep -c '^I:' "$work/lintian.log" || true) notes"
echo "package: ok"
