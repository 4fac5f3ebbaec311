#!/bin/sh
# Desktop smoke test, run by CTest:
#   run_smoke.sh <smoke program> <X11 helper> <output directory>
# Under Xvfb the test application opens its 800 x 600 window; a screenshot
# (xwd) must show it black on the white screen, and a click must arrive in
# client coordinates. Widened to a 1000 x 600 client area, the canvas must
# sit between two black bars of 100 pixels, with clicks mapped back to canvas
# pixels. Made 400 x 300, the canvas must fill it at half size, with clicks
# mapped back. No OpenGL driver may be loaded to show the pictures (there is
# no graphics hardware under Xvfb). A close request from "the window manager" must bring up the
# question "終了しますか？" captioned "終了確認" (second screenshot); Enter
# answers Yes and the program must end with status 0. A second run is ended
# by SIGTERM while its question is open: it must end at once with status 0.
# Exits 77 (skipped) when the X tools are missing; every wait is bounded.
set -u
app=$1
helper=$2
out=$3
. "$(dirname "$0")/../../../support/desktop.sh"

desktop_require "$helper"
mkdir -p "$out"
rm -f "$out"/*.xwd "$out"/*.png "$out"/app.log "$out"/result
desktop_under_xvfb "$0" "$app" "$helper" "$out"

fail() { desktop_fail "$1"; }

# The leak checker would report the X and font libraries' own allocations.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export LANG=C.UTF-8
unset DRESMUL_HEADLESS

"$app" >"$out/app.log" 2>&1 &
pid=$!

title="dresmul desktop smoke"
i=0
until grep -q READY "$out/app.log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 300 ] && fail "the window never showed frames: $(cat "$out/app.log")"
    kill -0 "$pid" 2>/dev/null || fail "the program ended early: $(cat "$out/app.log")"
    sleep 0.1
done
geometry=$(timeout 10 "$helper" wait "$title" 5) || fail "no window titled \"$title\""
# The pictures go to the window surface, not through a software OpenGL driver.
if grep -E 'llvmpipe|swrast|libGLX_mesa|libLLVM|_dri\.so' /proc/"$pid"/maps >"$out/gl.maps" 2>/dev/null; then
    fail "an OpenGL driver is loaded: $(head -1 "$out/gl.maps")"
fi
echo "no OpenGL driver loaded" >>"$out/result"
set -- $geometry
echo "window at $1,$2 size $3x$4" >>"$out/result"
[ "$3" = 800 ] && [ "$4" = 600 ] || fail "the client area is $3x$4, not 800x600"
xwd -root -silent >"$out/window.xwd" || fail "xwd failed"
timeout 10 "$helper" png "$out/window.xwd" "$out/window.png"
timeout 10 "$helper" black "$out/window.xwd" "$1" "$2" "$3" "$4" >>"$out/result" ||
    fail "the window is not black: $(tail -1 "$out/result")"

# Clicks arrive in client coordinates.
expect_line() {
    i=0
    until grep -q "^$1\$" "$out/app.log" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 50 ] && fail "expected \"$1\" from the program: $(cat "$out/app.log")"
        sleep 0.1
    done
}
x=$1
y=$2
timeout 10 "$helper" click "$title" 100 200 || fail "could not click"
expect_line "MOUSE 100 200"

# KEY MODE WIDTH HEIGHT: the key that gives that client area, which is
# checked and captured to MODE.xwd and MODE.png; its corner is left in x, y.
resized() {
    timeout 10 "$helper" key "$title" "$1" || fail "could not send a key"
    expect_line "MODE $2"
    sleep 0.5
    area=$(timeout 10 "$helper" wait "$title" 5) || fail "the window went away"
    read -r x y w h <<AREA
$area
AREA
    [ "$w" = "$3" ] && [ "$h" = "$4" ] || fail "the $2 client area is ${w}x$h, not $3x$4"
    xwd -root -silent >"$out/$2.xwd" || fail "xwd failed"
    timeout 10 "$helper" png "$out/$2.xwd" "$out/$2.png"
}

# A wider client area: the canvas keeps its aspect between black bars.
resized w wide 1000 600
timeout 10 "$helper" fill "$out/wide.xwd" $((x + 100)) "$y" 800 600 204060 >>"$out/result" ||
    fail "the canvas is not in the middle: $(tail -1 "$out/result")"
timeout 10 "$helper" fill "$out/wide.xwd" "$x" "$y" 100 600 000000 >>"$out/result" || fail "no left bar"
timeout 10 "$helper" fill "$out/wide.xwd" $((x + 900)) "$y" 100 600 000000 >>"$out/result" || fail "no right bar"
timeout 10 "$helper" click "$title" 500 300 || fail "could not click"
expect_line "MOUSE 400 300"
timeout 10 "$helper" click "$title" 50 10 || fail "could not click"
expect_line "MOUSE 0 10"
timeout 10 "$helper" key "$title" w || fail "could not send a key"
expect_line "MODE normal"

# Half the size: the canvas is scaled down to fill the client area.
resized h half 400 300
timeout 10 "$helper" fill "$out/half.xwd" "$x" "$y" 400 300 604020 >>"$out/result" ||
    fail "the scaled canvas does not fill the window: $(tail -1 "$out/result")"
timeout 10 "$helper" click "$title" 100 50 || fail "could not click"
expect_line "MOUSE 200 100"
timeout 10 "$helper" key "$title" h || fail "could not send a key"
expect_line "MODE normal"

# Close request from the title bar; the question box appears.
timeout 10 "$helper" close "$title" || fail "could not send the close request"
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
cat "$out/app.log" >>"$out/result"
[ $status -eq 0 ] || fail "exit status $status"
grep -q "^QUESTION 終了確認|終了しますか？|6$" "$out/app.log" || fail "the question was not asked or not answered Yes"
[ "$(grep -c '^QUESTION' "$out/app.log")" = 1 ] || fail "more than one question"
# SIGTERM while the question is open: a confirmed quit, the box goes too.
"$app" >"$out/app.log" 2>&1 &
pid=$!
i=0
until grep -q READY "$out/app.log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 300 ] && fail "the second run never showed frames"
    sleep 0.1
done
timeout 10 "$helper" close "$title" || fail "could not send the close request"
timeout 20 "$helper" wait "終了確認" 15 >/dev/null || fail "no question box in the second run"
kill -TERM "$pid"
i=0
while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 50 ] && fail "SIGTERM did not end the program while its question was open"
    sleep 0.1
done
wait "$pid"
status=$?
[ $status -eq 0 ] || fail "exit status $status after SIGTERM"
grep -q "^EXIT 0$" "$out/app.log" || fail "the program did not finish normally after SIGTERM"
echo "SIGTERM with the question open ended the program with status 0" >>"$out/result"
pid=""

echo "PASSED: window black, no OpenGL driver, clicks mapped, wide and half sizes shown, question asked, Yes ended the program with status 0; SIGTERM ends it" | tee -a "$out/result"
exit 0
