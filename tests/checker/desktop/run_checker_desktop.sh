#!/bin/sh
# Desktop test of the checker, run by CTest:
#   run_checker_desktop.sh <checker> <X11 helper> <output directory>
# Under Xvfb the checker opens its 640 x 480 window captioned
# "Velmora　＜動作環境チェッカー＞" on its background picture; the progress bar
# (400 x 30 at 125, 180) fills (screenshot progress.png), then gives way to
# the check list (the tree at 60, 25) and the start button (180 x 30 at 415,
# 391; screenshot button.png). A second
# start ends at once with status 0 and leaves the first running. A close
# request from "the window manager" ends the checker with status 0 and no
# question. Exits 77 (skipped) when the X tools are missing; every wait is bounded.
set -u
app=$1
helper=$2
out=$3
. "$(dirname "$0")/../../support/desktop.sh"

desktop_require "$helper"
mkdir -p "$out"
rm -f "$out"/*.xwd "$out"/*.png "$out"/*.log "$out"/result "$out"/dxcheck
desktop_under_xvfb "$0" "$app" "$helper" "$out"

fail() { desktop_fail "$1"; }

export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export LANG=C.UTF-8
unset DRESMUL_HEADLESS

# A copy of its own: the instance name follows the program's path, so a
# checker run by another test at the same time is another program.
cp "$app" "$out/dxcheck" || fail "cannot copy the checker"
app="$out/dxcheck"
title="Velmora　＜動作環境チェッカー＞"
"$app" >"$out/app.log" 2>&1 &
pid=$!
geometry=$(timeout 20 "$helper" wait "$title" 15) || fail "no window titled \"$title\": $(cat "$out/app.log")"
set -- $geometry
x=$1
y=$2
echo "window \"$title\" at $x,$y size $3x$4" >>"$out/result"
[ "$3" = 640 ] && [ "$4" = 480 ] || fail "the client area is $3x$4, not 640x480"

# The bar starts filling once the facts are gathered (about a second; on a
# loaded machine the waits below allow much more).
filling=""
until=$(($(date +%s) + 45))
while [ "$(date +%s)" -lt $until ]; do
    desktop_screenshot "$out/progress.xwd" || fail "xwd failed"
    if "$helper" fill "$out/progress.xwd" $((x + 127)) $((y + 183)) 4 24 0a246a >/dev/null 2>&1; then
        filling=yes
        break
    fi
    kill -0 "$pid" 2>/dev/null || fail "the checker ended early: $(cat "$out/app.log")"
    sleep 0.05
done
[ -n "$filling" ] || fail "the progress bar never started filling"
"$helper" png "$out/progress.xwd" "$out/progress.png"
"$helper" fill "$out/progress.xwd" $((x + 500)) $((y + 183)) 20 24 d4d0c8 >>"$out/result" ||
    fail "the bar was full at once: $(tail -1 "$out/result")"
# The background's dark band at the top: one colour along a row.
"$helper" fill "$out/progress.xwd" $((x + 200)) $((y + 10)) 200 1 172d61 >>"$out/result" ||
    fail "the background picture is not there: $(tail -1 "$out/result")"
echo "the progress bar is filling" >>"$out/result"

# A second start ends at once, quietly; the first goes on.
timeout 20 "$app" >"$out/second.log" 2>&1
second=$?
[ $second -eq 0 ] || fail "the second start ended with status $second"
kill -0 "$pid" 2>/dev/null || fail "the first checker ended when the second started"
echo "a second start ended with status 0" >>"$out/result"

# Then the bar gives way to the start button.
button=""
until=$(($(date +%s) + 45))
while [ "$(date +%s)" -lt $until ]; do
    desktop_screenshot "$out/button.xwd" || fail "xwd failed"
    if "$helper" fill "$out/button.xwd" $((x + 420)) $((y + 394)) 20 3 d4d0c8 >/dev/null 2>&1; then
        button=yes
        break
    fi
    sleep 0.1
done
[ -n "$button" ] || fail "the start button never appeared"
sleep 0.3
desktop_screenshot "$out/button.xwd" || fail "xwd failed"
"$helper" png "$out/button.xwd" "$out/button.png"
"$helper" fill "$out/button.xwd" $((x + 500)) $((y + 183)) 20 24 ffffff >>"$out/result" ||
    fail "the bar is still there, or no list: $(tail -1 "$out/result")"
"$helper" fill "$out/button.xwd" $((x + 200)) $((y + 10)) 200 1 172d61 >>"$out/result" ||
    fail "the background picture is gone: $(tail -1 "$out/result")"
echo "the start button and the list are there, the bar is gone" >>"$out/result"

# The title bar's close button: no question, status 0.
timeout 10 "$helper" close "$title" || fail "could not send the close request"
i=0
while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the checker did not end after the close request"
    sleep 0.1
done
wait "$pid"
status=$?
pid=""
[ $status -eq 0 ] || fail "exit status $status after the close request"
"$helper" wait "終了確認" 0.5 >/dev/null 2>&1 && fail "a question was asked"
echo "PASSED: 640x480 window with its caption, the bar filled, the start button came, a second start ended, the close asked nothing and ended with status 0" | tee -a "$out/result"
exit 0
