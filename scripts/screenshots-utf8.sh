#!/usr/bin/env bash
# Screenshots of a text file mixing scripts in the real program under Xvfb:
# Latin, Cyrillic, Greek, CJK, emoji, combining marks, tabs and bytes outside
# any UTF-8 sequence, with a columnar selection across them, once with the
# buffer in UTF-8 and once in an 8-bit code page.
# Usage: scripts/screenshots-utf8.sh [build dir] [out dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-test}"
out="${2:-$build/screenshots-utf8}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target quillet -j2 >/dev/null
python3 - "$work/mixed.txt" <<'PY'
import sys
lines = [
    "Latin:    caf\u00e9 \u0141\u00f3d\u017a \u017e\u00e9l\u00e9 na\u00efve",
    "Cyrillic: \u0436\u0443\u043a \u041c\u043e\u0441\u043a\u0432\u0430 \u0451\u0436",
    "Greek:    \u03b1\u03b2\u03b3 \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1",
    "CJK:      \u6f22\u5b57 \u65e5\u672c\u8a9e \ud55c\uad6d\uc5b4",
    "Emoji:    \U0001F600 \U0001F680 \u2615 ok",
    "Marks:    e\u0301 a\u0308 n\u0303 o\u0302\u0323 x",
    "Tabs:\tone\t\u6f22\ttwo",
    "Width:    |abcd|\u6f22\u5b57|\u0436\u0443\u043a\u0430|",
]
# The byte-order mark makes it a UTF-8 file despite the invalid bytes below
# (without one, a file that is not valid UTF-8 reads as the locale's 8-bit
# code page).
data = b"\xef\xbb\xbf" + "\n".join(lines).encode("utf-8") + b"\n"
# Bytes outside any sequence: a lone continuation byte, a truncated
# sequence, an overlong encoding and 0xFF.
data += b"Invalid:  a\x80b \xc3( \xc0\xaf \xff end\n"
data += "Arrows:   \u2192 \u2190 \u2264 \u2260 \u221e".encode("utf-8") + b"\n"
open(sys.argv[1], "wb").write(data)
PY

# openbox without its key bindings: its defaults take Alt+Shift+arrows.
cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard></keyboard></openbox_config>
XML

# One run of the program per code page; the session script drives it.
cat >"$work/session.sh" <<'SH'
#!/usr/bin/env bash
set -u
work="$1"; out="$2"; codepage="$3"; program="$4"; name="$5"
home="$work/home-$name"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/rt-$name"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
openbox --config-file "$work/rc.xml" >/dev/null 2>&1 &
sleep 1
QUILLET_CODEPAGE="$codepage" "$program" "$work/mixed.txt" >/dev/null 2>&1 &
sleep 3
window=$(xdotool search --class quillet | head -1)
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool windowfocus --sync "$window"
sleep 0.5
# A columnar selection from line 2, column 10, eight rows down and eight
# cells wide.
xdotool key --delay 40 ctrl+Home Down
xdotool key --delay 40 Right Right Right Right Right Right Right Right Right Right
for _ in 1 2 3 4 5 6 7 8; do xdotool key --delay 40 alt+shift+Down; done
for _ in 1 2 3 4 5 6 7 8; do xdotool key --delay 40 alt+shift+Right; done
sleep 0.5
import -window root "$out/mixed-$name.png"
SH
chmod +x "$work/session.sh"
for mode in UTF-8:utf8 WINDOWS-1252:cp1252; do
    xvfb-run -a -s "-screen 0 1280x900x24" "$work/session.sh" "$work" "$out" "${mode%%:*}" "$build/quillet" \
        "${mode##*:}" >/dev/null 2>&1 || true
done
ls "$out"/*.png
