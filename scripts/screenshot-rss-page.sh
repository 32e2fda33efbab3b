#!/usr/bin/env bash
# The article page of a few feeds, a hostile one among them, in headless Chromium: a picture for a
# look by eye, and the page's document after its scripts would have run, searched for any trace of
# one that did. Chromium is not needed to build or test Vokari; install Debian's "chromium" to run this.
#   scripts/screenshot-rss-page.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
out=${2:-/tmp/vokari-shots}
command -v chromium >/dev/null || { echo "needs chromium (apt-get install chromium)" >&2; exit 2; }
ninja -C "$build" -j2 shot_rsspage
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
feeds=$here/../tests/fixtures/feeds
page=$work/vokari_rss_list.html
"$build/tests/shot_rsspage" "$page" "$feeds/hostile.xml" "$feeds/rss2.xml" "$feeds/euckr.xml" "$feeds/atom.xml"
cp "$page" "$out/vokari_rss_list.html"

# Nothing leaves the machine: every name fails to resolve, and every request, loopback included,
# goes to a proxy on a closed local port. The browser's own background traffic is switched off.
flags=(--headless=new --no-sandbox --disable-gpu --no-first-run --user-data-dir="$work/profile"
       --disable-background-networking --disable-component-update --disable-sync --disable-default-apps
       --disable-extensions --host-resolver-rules="MAP * ~NOTFOUND" --proxy-server="http://127.0.0.1:9"
       --proxy-bypass-list="<-loopback>")
chromium "${flags[@]}" --window-size=1024,1500 --screenshot="$out/rss-page.png" "file://$page" 2>"$work/log" \
    || { cat "$work/log" >&2; exit 1; }
chromium "${flags[@]}" --virtual-time-budget=3000 --dump-dom "file://$page" >"$work/dom.html" 2>"$work/log" \
    || { cat "$work/log" >&2; exit 1; }
# The hostile feed's scripts would each write PW + NED into the page.
if grep -q PWNED "$work/dom.html"; then
    echo "a script of the feed ran:" >&2
    grep -o 'PWNED[-a-z]*' "$work/dom.html" >&2
    exit 1
fi
echo "$out/rss-page.png"
echo "no script ran"
