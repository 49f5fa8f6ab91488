#!/usr/bin/env bash
# What `make run` starts: the local game server on its embedded SQLite database, then the
# game against it from its first screen, the logo. With a display, the game opens in a window
# and is played with the mouse. Without one (no DISPLAY, or a DISPLAY that names no reachable
# display), the script driver plays a new player's first start offscreen: the logo, the title
# with its terms, the attendance popup, the notice, the touch prompt and the ranking screen, writing a
# screenshot of every screen it passes into <build>/run/screenshots/. The server stops with
# the game. Practice mode (the game screen alone) is `quorvane --play`.
#
# Settings: QUORVANE_RUN_DIR (default <build>/run) holds what a run leaves (the server's
# database and log, the screenshots, the last state); QUORVANE_RUN_PORT (default: a free port)
# is the port of the local server; QUORVANE_RUN_DB (default <run dir>/server.db) its database;
# QUORVANE_RUN_QUIET_MS (default 10) its quiet window for an open last field;
# QUORVANE_RUN_LANG (ko or en, default the locale's) the game's language.
set -euo pipefail

build=${1:-build}
rundir=${QUORVANE_RUN_DIR:-$build/run}
db=${QUORVANE_RUN_DB:-$rundir/server.db}
mkdir -p "$rundir"

server_log="$rundir/server.log"
# The server waits for an open last field to stay quiet before it answers (a mobile network
# may deliver a request's last piece late); on loopback the game's one write arrives whole,
# so the local server's window is short and the title reaches its prompt in under a second.
"$build/bin/quorvane-server" --listen "127.0.0.1:${QUORVANE_RUN_PORT:-0}" --db "$db" \
    --quiet-ms "${QUORVANE_RUN_QUIET_MS:-10}" >"$server_log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT

# The server prints one "listening on HOST:PORT" line once its socket is open.
address=""
for _ in $(seq 1 100); do
    address=$(sed -n 's/^quorvane-server listening on \([0-9.]*:[0-9]*\).*/\1/p' "$server_log")
    if [ -n "$address" ]; then
        break
    fi
    if ! kill -0 "$server_pid" 2>/dev/null; then
        echo "run: the server did not start:" >&2
        cat "$server_log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ -z "$address" ]; then
    echo "run: the server did not report its port; its log is $server_log" >&2
    exit 1
fi
echo "run: quorvane-server on $address (database $db, log $server_log)"

# The language: QUORVANE_RUN_LANG, else the locale's (Korean for ko_*), in a window as offscreen.
language=${QUORVANE_RUN_LANG:-}
if [ -z "$language" ]; then
    case "${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}" in
        ko*) language=ko ;;
        *) language=en ;;
    esac
fi
game=("$build/bin/quorvane" --server "$address" --lang "$language")
no_display=5  # quorvane --window: no display could show the window
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "run: opening the game's window on ${DISPLAY:-$WAYLAND_DISPLAY} ($language; the mouse is" \
        "the finger; close the window to stop)"
    status=0
    "${game[@]}" --window || status=$?
    if [ "$status" -ne "$no_display" ]; then
        exit "$status"
    fi
    echo "run: no window could be opened on ${DISPLAY:-$WAYLAND_DISPLAY}; playing offscreen instead"
fi

# Offscreen: a new device each time (its own settings folder), so the run is a first start.
shots="$rundir/screenshots"
home="$rundir/offscreen-home"
rm -rf "$shots" "$home"
mkdir -p "$shots" "$home"
if [ "$language" = ko ]; then
    prompt="화면을 터치해 주세요."
else
    prompt="Screen to touch."
fi
script="$rundir/first-start.script"
cat >"$script" <<EOF
# A new player's first start, one screenshot per screen: the attendance popup of the first
# day, then the notice of the local server's catalogue (its welcome gift).
until LogoScene 10
wait 0.5
shot $shots/01-logo.png
until TitleScene 20
wait 3
shot $shots/02-title-terms.png
tapw cb_personal
until PopupClass 30
wait 1
shot $shots/03-attendance.png
tapw bt_ok
wait 1
until PopupClass 30
wait 1
shot $shots/04-notice.png
tapw bt_ok
until-text 30 $prompt
shot $shots/05-touch-prompt.png
tap 360 640
until RankingScene 30
wait 1
shot $shots/06-ranking.png
state
EOF
echo "run: the script $script plays a first start offscreen ($language)"
status=0
QUORVANE_HOME="$home" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    "${game[@]}" --offscreen --script "$script" >"$rundir/state.txt" ||
    status=$?
echo "run: $(find "$shots" -name '*.png' | wc -l) screenshots in $shots"
if [ "$status" -ne 0 ]; then
    echo "run: the script stopped (exit status $status)" >&2
    exit "$status"
fi
echo "run: reached the ranking screen; its last state is in $rundir/state.txt"
