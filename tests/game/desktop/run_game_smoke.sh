#!/bin/sh
# Desktop smoke test of the game program, run by CTest:
#   run_game_smoke.sh <game program> <X11 helper> <output directory>
# The program is copied into a program directory of its own (with save/ and
# config/ and no data) and started under Xvfb: its 800 x 600 window titled
# "Velmora【体験版】 - Version1.00" must show black on the white screen; Esc
# must bring up the question captioned "終了確認"; Enter answers Yes, and the
# program must end with status 0, leaving the 89,632-byte config/conf.dat its
# boot created.
# Screenshots (PNG) are left in the output directory. Exits 77 (skipped) when
# the X tools are missing; every wait is bounded.
set -u
app=$1
helper=$2
out=$3
. "$(dirname "$0")/../../support/desktop.sh"

desktop_require "$helper"
if [ "${DESKTOP_INSIDE:-}" != 1 ]; then
    mkdir -p "$out"
    rm -rf "$out/program" "$out"/*.xwd "$out"/*.png "$out/result"
fi
desktop_under_xvfb "$0" "$app" "$helper" "$out"

fail() { desktop_fail "$1"; }

export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export LANG=C.UTF-8
unset DRESMUL_HEADLESS

program="$out/program"
mkdir -p "$program/save" "$program/config"
cp "$app" "$program/dresmul" || fail "could not copy the program"
(cd / && "$program/dresmul" >"$out/app.log" 2>&1) &
pid=$!

title="Velmora【体験版】 - Version1.00"
geometry=$(timeout 30 "$helper" wait "$title" 25) || fail "no window titled \"$title\": $(cat "$out/app.log")"
set -- $geometry
echo "window at $1,$2 size $3x$4" >>"$out/result"
[ "$3" = 800 ] && [ "$4" = 600 ] || fail "the client area is $3x$4, not 800x600"
# The first frames may not have been presented yet: look again, for up to 5 seconds.
tries=0
while :; do
    sleep 0.5
    tries=$((tries + 1))
    xwd -root -silent >"$out/window.xwd" || fail "xwd failed"
    timeout 10 "$helper" black "$out/window.xwd" "$1" "$2" "$3" "$4" >>"$out/result" && break
    [ $tries -ge 10 ] && fail "the window is not black: $(tail -1 "$out/result")"
done
timeout 10 "$helper" png "$out/window.xwd" "$out/window.png"
# The boot creates the missing settings file with the defaults.
[ -e "$program/config/conf.dat" ] || fail "the boot did not create the settings file"

# Esc asks the quit question.
timeout 10 "$helper" key "$title" Escape || fail "could not send Esc"
timeout 20 "$helper" wait "終了確認" 15 >"$out/box.geometry" || fail "no question box captioned 終了確認"
sleep 0.5
xwd -root -silent >"$out/question.xwd" || fail "xwd failed"
timeout 10 "$helper" png "$out/question.xwd" "$out/question.png"
echo "question box at $(cat "$out/box.geometry")" >>"$out/result"

# Enter presses the default button, Yes.
timeout 10 "$helper" key "終了確認" Return || fail "could not answer the question"
i=0
while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 150 ] && fail "the program did not end after Yes"
    sleep 0.1
done
wait "$pid"
status=$?
pid=""
[ $status -eq 0 ] || fail "exit status $status: $(cat "$out/app.log")"
size=$(wc -c <"$program/config/conf.dat" 2>/dev/null) || fail "no config/conf.dat after the exit"
[ "$size" -eq 89632 ] || fail "config/conf.dat holds $size bytes, not 89632"
echo "PASSED: window \"$title\" 800x600 black, Esc asked, Yes ended with status 0, conf.dat $size bytes" |
    tee -a "$out/result"
exit 0
