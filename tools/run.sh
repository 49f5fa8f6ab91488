#!/usr/bin/env bash
# What `make run` starts: the local game server on its embedded SQLite database, then the
# game against it. Until the start screens exist the game opens in practice mode: with a
# display, the game screen in a window, played with the mouse, game after game; without
# one, the bot plays one whole game offscreen and screenshots land under the build folder.
# The server stops with the game.
#
# Settings: QUORVANE_RUN_PORT (default 7101) is the port of the local server;
# QUORVANE_RUN_DB (default <build>/run/server.db) its database.
set -euo pipefail

build=${1:-build}
port=${QUORVANE_RUN_PORT:-7101}
rundir="$build/run"
db=${QUORVANE_RUN_DB:-$rundir/server.db}
mkdir -p "$rundir"

server_log="$rundir/server.log"
"$build/bin/quorvane-server" --listen "127.0.0.1:$port" --db "$db" >"$server_log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT

# The server prints one "listening" line once its socket is open.
for _ in $(seq 1 100); do
    if grep -q "listening on" "$server_log" 2>/dev/null; then
        break
    fi
    if ! kill -0 "$server_pid" 2>/dev/null; then
        echo "run: the server did not start:" >&2
        cat "$server_log" >&2
        exit 1
    fi
    sleep 0.1
done
echo "run: quorvane-server on 127.0.0.1:$port (database $db, log $server_log)"

game=("$build/bin/quorvane" --server "127.0.0.1:$port")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "run: practice mode in a window (the mouse is the finger; close the window to stop)"
    "${game[@]}" --play
else
    shots="$rundir/screenshots"
    rm -rf "$shots"
    mkdir -p "$shots"
    echo "run: no display; the bot plays one game offscreen, screenshots in $shots"
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "${game[@]}" --play --bot --offscreen --games 1 \
        --shots "$shots"
    echo "run: $(ls "$shots" | wc -l) screenshots in $shots"
fi
