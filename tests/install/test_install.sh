#!/usr/bin/env bash
# cmake --install into a DESTDIR: the expected files are there, the desktop
# entry, metainfo, MIME type and man page pass their tools, and the program
# started from the install tree answers --help without a display and finds
# its supplied files there (installed_start.sh, under Xvfb).
# usage: test_install.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/orvanta-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "install FAIL: $*" >&2; exit 1; }

dest=$work/dest
prefix=/usr
DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log"; fail "cmake --install failed"; }
tree=$dest$prefix

while read -r file; do
    case $file in ''|'#'*) continue ;; esac
    [ -s "$tree/$file" ] || fail "$file is missing from the install tree"
done <"$here/expected_files.txt"
# Every supplied picture and help topic, not a sample of them.
for folder in help program/bmp ROS; do
    diff -r "$source_dir/data/$folder" "$tree/share/orvanta/$folder" >/dev/null \
        || fail "share/orvanta/$folder differs from data/$folder"
done
[ -x "$tree/bin/orvanta" ] || fail "bin/orvanta is not executable"
for size in 16 22 24 32 48 64 128 256; do
    identify -format '%wx%h' "$tree/share/icons/hicolor/${size}x${size}/apps/orvanta.png" | grep -qx "${size}x${size}" \
        || fail "the ${size}x${size} icon is not ${size} pixels square"
done

desktop-file-validate "$tree/share/applications/orvanta.desktop" || fail "the desktop entry does not validate"
grep -qx 'Exec=orvanta %F' "$tree/share/applications/orvanta.desktop" || fail "the desktop entry does not pass files on"
grep -qx 'MimeType=application/x-orvanta-roster;text/plain;' "$tree/share/applications/orvanta.desktop" \
    || fail "the desktop entry does not claim roster and text files"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$tree/share/metainfo/org.orvanta.Orvanta.metainfo.xml" >"$work/appstream.log" 2>&1 \
        || { cat "$work/appstream.log"; fail "the metainfo does not validate"; }
    # The tree as a whole: the metainfo's desktop entry and icon are there.
    appstreamcli validate-tree --no-net "$dest" >"$work/appstream.log" 2>&1 \
        || { cat "$work/appstream.log"; fail "the install tree does not validate"; }
fi
# The MIME database built from the installed type knows roster files.
cp -r "$tree/share/mime" "$work/mime"
update-mime-database "$work/mime" || fail "update-mime-database refused the MIME type"
grep -q '^60:application/x-orvanta-roster:\*\.ros$' "$work/mime/globs2" || fail "*.ros is not a roster file in the MIME database"
[ -s "$work/mime/application/x-orvanta-roster.xml" ] || fail "the MIME database has no roster type"
for page in orvanta orvanta-cli; do
    warnings=$(zcat "$tree/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "the man page $page.1.gz has warnings: $warnings"
done

# Questions answered without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tree/bin/orvanta" --version 2>"$work/err")
[ "$?" -eq 0 ] && [ "$out" = "orvanta $(sed -n 's/^project(orvanta VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")" ] \
    && [ ! -s "$work/err" ] || fail "the installed orvanta --version said '$out'"

# The installed program from the install tree, on a display of its own.
bash "$source_dir/tests/e2e/run_one.sh" "$here/installed_start.sh" "$tree/bin/orvanta" || fail "the installed program did not start as it should"
echo "install: passed"
