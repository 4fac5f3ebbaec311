# What the desktop tests share (sourced by their scripts, which CTest runs
# with sh): skipping when the X tools are missing, running the script again
# inside Xvfb with the whole run bounded, and failing with a message.

desktop_skip() {
    echo "SKIPPED: $1"
    exit 77
}

# desktop_require <X11 helper>: exits 77 unless Xvfb, xwd, timeout and the helper are there.
desktop_require() {
    command -v xvfb-run >/dev/null 2>&1 || desktop_skip "xvfb-run not found (install xvfb to run the desktop tests)"
    command -v xwd >/dev/null 2>&1 || desktop_skip "xwd not found (install x11-apps)"
    command -v timeout >/dev/null 2>&1 || desktop_skip "timeout not found"
    [ -n "$1" ] && [ -x "$1" ] || desktop_skip "the X11 helper was not built (libx11-dev missing)"
}

# desktop_under_xvfb <script> <arguments...>: outside Xvfb, runs the script
# again inside a fresh one (at most 120 seconds) and exits with its status;
# inside, returns. The search for a free display starts at a number of this
# process's own: runs started side by side (other test runs on the machine
# too) would otherwise race for the same first free number.
desktop_under_xvfb() {
    [ "${DESKTOP_INSIDE:-}" = 1 ] && return 0
    DESKTOP_INSIDE=1 timeout -k 5 120 xvfb-run -a -n $((200 + $$ % 4000)) \
        -s "-screen 0 1024x768x24 -wr -nolisten tcp" sh "$@"
    status=$?
    [ $status -eq 124 ] && echo "FAILED: the desktop test timed out"
    exit $status
}

# desktop_screenshot <xwd file>: the whole screen, tried up to three times
# (a grab can fail while a window is being made or mapped).
desktop_screenshot() {
    for attempt in 1 2 3; do
        xwd -root -silent >"$1" 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}

# desktop_fail <text>: notes the failure in $out/result, kills the program $pid if any, exits 1.
desktop_fail() {
    echo "FAILED: $1" | tee -a "$out/result"
    [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null
    exit 1
}
