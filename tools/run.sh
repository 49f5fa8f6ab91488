#!/usr/bin/env bash
# What `make run` starts: the local game server on its embedded SQLite database, then the
# game against it from its first screen, the logo. With a display, the game opens in a window
# and is played with the mouse (QUORVANE_RUN_BOT=1: the bot plays it there, at the game's
# pace). Without one (no DISPLAY, or a DISPLAY that names no reachable display), the bot
# plays the whole game offscreen from a new player's first start, game after game, writing a
# screenshot of every screen and popup it passes into <run dir>/screenshots/, its line per
# game into <run dir>/games.txt and its report into <run dir>/bot.log. The server stops with
# the game. Practice mode (the game screen alone) is `quorvane --play`.
#
# Settings: QUORVANE_RUN_DIR (default <build>/run) holds what a run leaves (the server's
# database and log, the screenshots, the last state); QUORVANE_RUN_PORT (default: a free port)
# is the port of the local server; QUORVANE_RUN_DB (default <run dir>/server.db) its database;
# QUORVANE_RUN_QUIET_MS (default 10) its quiet window for an open last field;
# QUORVANE_RUN_LANG (ko or en, default the locale's) the game's language; QUORVANE_RUN_GAMES
# (default 3) the number of games the bot plays.
set -euo pipefail

build=${1:-build}
rundir=${QUORVANE_RUN_DIR:-$build/run}
db=${QUORVANE_RUN_DB:-$rundir/server.db}
mkdir -p "$rundir"

server_log="$rundir/server.log"
# Made here: the background job opens it only when it gets to run, maybe after the first look.
: >"$server_log"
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
games=${QUORVANE_RUN_GAMES:-3}
watch=()
if [ "${QUORVANE_RUN_BOT:-0}" = 1 ]; then
    watch=(--bot --games "$games")
fi
no_display=5  # quorvane --window: no display could show the window
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    if [ "${#watch[@]}" -gt 0 ]; then
        echo "run: opening the game's window on ${DISPLAY:-$WAYLAND_DISPLAY} ($language); the bot" \
            "plays $games game(s) in it"
    else
        echo "run: opening the game's window on ${DISPLAY:-$WAYLAND_DISPLAY} ($language; the mouse" \
            "is the finger; close the window to stop)"
    fi
    status=0
    "${game[@]}" --window "${watch[@]}" || status=$?
    if [ "$status" -ne "$no_display" ]; then
        exit "$status"
    fi
    echo "run: no window could be opened on ${DISPLAY:-$WAYLAND_DISPLAY}; playing offscreen instead"
fi

# Offscreen: a new device each time (its own settings folder), so the run is a first start,
# and the bot plays the whole game as a person would: the logo, the title with its terms and
# first-day popups, the ranking screen, the ready screen, the game, the result, the level-up
# popup and the rank-up screen when they come, back to the ranking screen, game after game.
shots="$rundir/screenshots"
home="$rundir/offscreen-home"
rm -rf "$shots" "$home"
mkdir -p "$shots" "$home"
echo "run: the bot plays $games game(s) offscreen ($language) from a first start"
status=0
QUORVANE_HOME="$home" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    "${game[@]}" --offscreen --bot --games "$games" --shots "$shots" \
    >"$rundir/games.txt" 2>"$rundir/bot.log" || status=$?
sed 's/^/run: /' "$rundir/games.txt"
echo "run: $(find "$shots" -name '*.png' | wc -l) screenshots in $shots"
if [ "$status" -ne 0 ]; then
    echo "run: the bot stopped (exit status $status); its log is $rundir/bot.log" >&2
    grep '^error:' "$rundir/bot.log" >&2 || true
    exit "$status"
fi
echo "run: the bot played $games game(s) and is back on the ranking screen; its report" \
    "(wall time per loop, worst frame of every screen) is in $rundir/bot.log"
