#!/usr/bin/env bash
# Builds the .deb of an already built tree into a temporary folder and checks what is inside:
# the programs, the data, the icon in every size, the menu entry and metainfo (which must pass
# their validators), the man pages, dependencies computed from the binaries, a description that
# apt shows as paragraphs, and lintian's verdict on the whole package; then the package of the
# neural voices' runtime beside it.
#   check-package.sh BUILD_DIR [CPACK]
set -euo pipefail
build=$1
cpack=${2:-cpack}
out=$(mktemp -d "${TMPDIR:-/tmp}/vokari-package-XXXXXX")
trap 'rm -rf "$out"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/vokari_*.deb)
echo "package: $(basename "$deb")"

failed=0
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for path in \
  ./usr/bin/vokari ./usr/bin/vokari-send \
  ./usr/share/vokari/SOUND/sponser.wav ./usr/share/vokari/SOUND/schedule.wav ./usr/share/vokari/help/index.html \
  ./usr/share/applications/vokari.desktop ./usr/share/metainfo/org.brevia.Vokari.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/vokari.svg \
  ./usr/share/doc/vokari/copyright ./usr/share/doc/vokari/changelog.gz \
  ./usr/share/man/man1/vokari.1.gz ./usr/share/man/man1/vokari-send.1.gz \
  ./usr/lib/systemd/user/vokari.service \
  ./usr/lib/speech-dispatcher-modules/sd_vokari ./usr/share/speech-dispatcher/conf/modules/vokari.conf; do
  grep -qxF "$path" <<<"$contents" || { echo "missing in package: $path"; failed=1; }
done
for size in 16 22 24 32 48 64 128 256; do
  path=./usr/share/icons/hicolor/${size}x${size}/apps/vokari.png
  grep -qxF "$path" <<<"$contents" || { echo "missing in package: $path"; failed=1; }
done
# Nothing of the build or test tree slips in.
if grep -vE '^\./usr/lib/((systemd/(user/.*)?)|(speech-dispatcher-modules/(sd_vokari)?))?$' <<<"$contents" \
    | grep -E '/(tests|bench|lib)/|\.a$|/include/'; then
  echo "unexpected files above"; failed=1; fi

depends=$(dpkg-deb --field "$deb" Depends)
echo "depends: $depends"
# libcurl, libmosquitto, libespeak-ng, libpulse, libsndfile, libasound and libmpg123 are opened at run time, so the
# package must name them itself.
for lib in libqt6widgets6 libqt6network6 libcurl libmosquitto1 libespeak-ng libpulse0 libsndfile1 libasound2 libmpg123-0 qt6-qpa-plugins espeak-ng-data; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib"; failed=1; }
done

# The extended description: each line opens with exactly one space (more is shown verbatim, as a
# block of code), and an empty line is " .".
description=$(dpkg-deb --field "$deb" Description | tail -n +2)
if [ -z "$description" ] || grep -nvE '^ [^ ]' <<<"$description"; then
  echo "the extended description is missing, or has the lines above indented wrongly"; failed=1
fi

root="$out/root"
dpkg-deb --extract "$deb" "$root"
for entry in "$root"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || { echo "invalid: $entry"; failed=1; }
done
if command -v systemd-analyze >/dev/null; then
  # The unit as the user manager would load it, its program (found in /usr/bin once installed)
  # taken from the extracted tree.
  sed "s|^ExecStart=vokari|ExecStart=$root/usr/bin/vokari|" "$root"/usr/lib/systemd/user/vokari.service >"$out/vokari.service"
  # The user manager's own runtime folder, so this works outside a login session; any warning
  # (an unknown key or value is only warned about) fails the check.
  mkdir -m 700 "$out/run"
  warnings=$(XDG_RUNTIME_DIR="$out/run" systemd-analyze --user --man=no verify "$out/vokari.service" 2>&1) || failed=1
  [ -z "$warnings" ] || { echo "vokari.service: $warnings"; failed=1; }
fi
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || failed=1
for page in "$root"/usr/share/man/man1/*.1.gz; do
  # groff's warnings (unknown macros, bad escapes) go to standard error; -k reads UTF-8 as man does.
  if command -v groff >/dev/null; then
    warnings=$(zcat "$page" | groff -k -man -Tutf8 -ww -z 2>&1 || true)
    [ -z "$warnings" ] || { echo "$page: $warnings"; failed=1; }
  fi
done
# Errors and warnings fail; what is so on purpose is overridden, with its reason, in the
# package's own overrides file (data/package/lintian-overrides). Informational tags are shown.
if command -v lintian >/dev/null; then
  verdict=$(lintian --fail-on error,warning --display-info "$deb") || { echo "lintian found faults below"; failed=1; }
  [ -z "$verdict" ] || echo "$verdict"
  # The programs are built with the distribution's hardening (fortify, stack protector, full RELRO
  # with bind-now, PIE): even lintian's informational hardening tags must not appear.
  if grep -q 'hardening-' <<<"$verdict"; then echo "the binaries lack hardening, above"; failed=1; fi
else
  echo "lintian is not installed (scripts/install-deps.sh installs it)"; failed=1
fi

# The neural voices' runtime has a package of its own: the two libraries in /usr/lib/vokari, tied
# to this version of vokari, with the runtime's licences.
neural=$(ls "$out"/vokari-neural-voice_*.deb 2>/dev/null || true)
if [ -z "$neural" ]; then
  echo "no vokari-neural-voice package (scripts/install-deps.sh installs its runtime)"; failed=1
else
  echo "package: $(basename "$neural")"
  contents=$(dpkg-deb --contents "$neural" | awk '{print $NF}')
  for path in ./usr/lib/vokari/libsherpa-onnx-c-api.so ./usr/lib/vokari/libonnxruntime.so \
    ./usr/share/doc/vokari-neural-voice/copyright ./usr/share/doc/vokari-neural-voice/changelog.gz; do
    grep -qxF "$path" <<<"$contents" || { echo "missing in vokari-neural-voice: $path"; failed=1; }
  done
  depends=$(dpkg-deb --field "$neural" Depends)
  echo "depends: $depends"
  grep -qF "vokari (= $(dpkg-deb --field "$deb" Version))" <<<"$depends" || { echo "vokari-neural-voice does not depend on this vokari"; failed=1; }
  [ "$(dpkg-deb --field "$neural" Description | head -n 1)" = "natural neural voices for Vokari" ] || {
    echo "vokari-neural-voice has another package's summary"; failed=1; }
  if command -v lintian >/dev/null; then
    lintian --fail-on error,warning --display-info "$neural" || { echo "lintian found faults above"; failed=1; }
  fi
fi
exit $failed
