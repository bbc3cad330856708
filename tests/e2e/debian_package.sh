#!/usr/bin/env bash
# Builds the Debian package of the build tree with cpack, checks that its dependencies come from the libraries
# the game links, unpacks it into a scratch root, starts the unpacked game headless (no --assets: it must find its
# package from where it is installed) to the title, and runs lintian and appstreamcli on it.
# Usage: debian_package.sh BUILD_DIR. Exits 77 (skipped) where dpkg-deb, lintian or appstreamcli is missing.
set -u
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/critterpop_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no package"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libbox2d2 libsqlite3-0 libtinyxml2.6.2v5 libc6; do
  case ", $depends," in *", $library "*) ;; *) fail "the package does not depend on $library" ;; esac
done

dpkg -x "$deb" "$work/root"
game=$work/root/usr/games/critterpop
[ -x "$game" ] || fail "no game in /usr/games"
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$game" --headless --seconds 5 --clock 0 --state "$work/state.json" \
  --log "$work/run.log" >"$work/out.txt" 2>&1 || { cat "$work/out.txt" "$work/run.log"; fail "the installed game did not run"; }
grep -q '"scene":"StartLayer"' "$work/state.json" || { cat "$work/state.json"; fail "the installed game did not reach the title"; }
grep -q '"missing_frames":0' "$work/state.json" || fail "the installed game misses pictures"
grep -qF "package $work/root/usr/share/critterpop" "$work/run.log" || { cat "$work/run.log"; fail "the game did not use its installed package"; }
for size in 48 64 128 256 512; do
  [ -s "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/org.critterpop.CritterPop.png" ] || fail "no ${size} px icon"
done

appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.critterpop.CritterPop.metainfo.xml" \
  || fail "appstreamcli does not accept the metainfo"
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1
status=$?
cat "$work/lintian.txt"
[ "$status" -eq 0 ] && ! grep -q '^E:' "$work/lintian.txt" || fail "lintian reports errors"
echo "package $(basename "$deb") installs, starts and passes lintian"
