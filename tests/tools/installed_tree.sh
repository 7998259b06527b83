#!/usr/bin/env bash
# An installed program in a read-only tree, started by a user with an empty home folder: it
# writes nothing into its tree, finds its libraries beside itself, and keeps Config.ini and
# the database in the user's XDG folders.
#   installed_tree.sh <build folder>
set -euo pipefail
# (Under pipefail a `... | grep -q` can fail when grep stops reading before the writer is done:
# the checks below let grep read everything.)
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/pminst.XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
# The layers' libraries in a folder of their own: lib/<multiarch triplet>/purchase or lib/purchase.
libdir=$(cd "$prefix" && find lib -name libapp.so -printf '%h\n')
[[ "$libdir" == lib*/purchase ]] || fail "private libraries in '$libdir'"
for f in bin/purchase bin/dbinstall bin/dblink bin/purchase-report bin/purchase-backup "$libdir/xlsreader" "$libdir/libapp.so" "$libdir/libplatform.so" \
         share/purchase/Qr/frCaigouInDept.xml share/purchase/docs/help/index.html \
         share/applications/org.quenvar.purchase.desktop share/metainfo/org.quenvar.purchase.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.quenvar.purchase.svg share/man/man1/purchase.1.gz \
         share/man/man1/dbinstall.1.gz share/man/man1/dblink.1.gz share/man/man1/purchase-report.1.gz share/man/man1/purchase-backup.1.gz \
         share/purchase/samples/sample1.xls share/doc/purchase/copyright; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
# Nothing of the build (tests, benchmarks, build paths) comes along.
[ ! -e "$prefix/bin/tst_filelocations" ] || fail "a test program was installed"
[ ! -e "$prefix/bin/samplebooks" ] || fail "a build-only program was installed"
[ ! -e "$prefix/bin/xlsreader" ] || fail "the workbook helper was installed as a user command"
# The helper finds the private libraries from its own folder.
ldd "$prefix/$libdir/xlsreader" >"$work/ldd.log" || fail "ldd xlsreader"
grep -q "$prefix/$libdir/libdata.so" "$work/ldd.log" || fail "xlsreader does not find its libraries"
if readelf -d "$prefix/bin/purchase" | grep -E 'R(UN)?PATH' | grep "$build" >/dev/null; then fail "the program's RUNPATH names the build folder"; fi
chmod -R a-w "$prefix"
find "$prefix" -newer "$work/install.log" -print >/dev/null   # the tree as installed
touch "$work/stamp"

home=$work/home
mkdir -p "$home"
run() {
  env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"
}

# The libraries come from the tree itself.
if run ldd "$prefix/bin/purchase" | grep -E 'lib(app|data|platform)\.so' | grep -v "=> $prefix/bin/../$libdir/"; then
  fail "the installed program does not use its own libraries"
fi
run "$prefix/bin/purchase" --version | grep -x "purchase [0-9.]*" >/dev/null || fail "purchase --version"
run "$prefix/bin/purchase" --help | grep -- "--where" >/dev/null || fail "purchase --help"
for tool in dbinstall dblink; do
  run "$prefix/bin/$tool" --version | grep -x "$tool [0-9.]*" >/dev/null || fail "$tool --version"
done

where=$(run "$prefix/bin/purchase" --where)
echo "$where"
grep -q "^mode: installed" <<<"$where" || fail "not in installed mode"
grep -qx "config: $home/.config/purchase/Config.ini  (missing)" <<<"$where" || fail "Config.ini location"
grep -qx "data: $home/.local/share/purchase  (missing)" <<<"$where" || fail "data folder"
grep -qx "templates: $prefix/share/purchase/Qr" <<<"$where" || fail "shipped templates"
grep -qx "edited templates: $home/.local/share/purchase/Qr  (missing)" <<<"$where" || fail "edited templates"
grep -qx "database: $home/.local/share/purchase/doRIZuv.db  (missing)" <<<"$where" || fail "default database"

# A first start with nothing configured: the installer's first-start dialog (demo company, new
# database or server), not a connection failure; closed without a database, the program ends
# and nothing is written.
env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/purchase" >"$work/first.log" 2>&1 &
pid=$!
dialog=
for _ in $(seq 1 120); do
  dialog=$(pgrep -f -x -- "$prefix/bin/dbinstall --gui --first-start --config $home/.config/purchase/Config.ini" || true)
  [ -n "$dialog" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/first.log"; fail "the program ended instead of offering a database"; }
  sleep 0.5
done
[ -n "$dialog" ] || { cat "$work/first.log"; fail "no first-start dialog"; }
kill "$dialog"
rc=0; wait "$pid" || rc=$?; pid=
[ "$rc" -ne 0 ] || fail "the program went on without a database"
[ ! -e "$home/.config/purchase/Config.ini" ] || fail "Config.ini written without a database"
# The user's folders are private.
[ "$(stat -c %a "$home/.config/purchase")" = 700 ] || fail "the configuration folder is not private"
[ "$(stat -c %a "$home/.local/share/purchase")" = 700 ] || fail "the data folder is not private"

# What the program offers at a first start without a database: the set-up tool, which makes
# the default database in the user's data folder and Config.ini in the configuration folder.
db=$home/.local/share/purchase/doRIZuv.db
(cd "$home" && run "$prefix/bin/dbinstall") >"$work/dbinstall.log" 2>&1 || { cat "$work/dbinstall.log"; fail "dbinstall"; }
[ -f "$db" ] || fail "the database is not in the XDG data folder"
[ -f "$home/.config/purchase/Config.ini" ] || fail "Config.ini is not in the XDG config folder"
[ ! -e "$db-wal" ] || fail "the set-up tool left the database open"
[ "$(stat -c %a "$db")" = 600 ] || fail "the database file is not private"

# The program's start, offscreen: it reads that Config.ini, connects to that database (which
# holds its write-ahead log while connected) and waits at the login.
env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/purchase" >"$work/run.log" 2>&1 &
pid=$!
for _ in $(seq 1 120); do
  [ -e "$db-wal" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/run.log"; fail "the program ended at its first start"; }
  sleep 0.5
done
[ -e "$db-wal" ] || { cat "$work/run.log"; fail "the program did not open the database in the XDG data folder"; }
sleep 1
kill -0 "$pid" 2>/dev/null || { cat "$work/run.log"; fail "the program did not wait at the login"; }
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=

run "$prefix/bin/purchase" --where | grep -x "database: $home/.local/share/purchase/doRIZuv.db" >/dev/null || fail "--where after the first start"
changed=$(find "$prefix" -newer "$work/stamp" -print)
[ -z "$changed" ] || fail "written into the installed tree: $changed"
[ -z "$(find "$prefix" -name Config.ini -o -name '*.db' -o -name dberror.log)" ] || fail "user files in the installed tree"
echo "installed tree: ok"
