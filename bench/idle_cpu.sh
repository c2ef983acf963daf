#!/usr/bin/env bash
# The game's CPU use while nothing on its screen moves, as a share of one
# core over 10 seconds: on the title, and waiting at the first message of a
# new game once it has finished typing. The real game runs in a private
# Xvfb display, from a scratch folder (its settings and saves stay out of
# the build), with the dummy audio driver.
#
#   bench/idle_cpu.sh [path/to/tesselwick]     (default: build/game/tesselwick)
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/game/tesselwick}")
seconds=${IDLE_SECONDS:-10}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is missing (scripts/deps.sh installs it)" >&2; exit 2; }
done
[[ -x $game ]] || { echo "idle_cpu: no game at $game (build it first)" >&2; exit 2; }

work=$(mktemp -d /tmp/tw-idle.XXXXXX)
xvfb=
pid=
cleanup() {
  # A plain kill would ask the quit question.
  if [[ -n $pid ]]; then kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; fi
  if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The game reads its data from the folder of its executable.
cp "$game" "$work/tesselwick"
ln -s "$(dirname "$game")/data" "$work/data"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "idle_cpu: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_RUNTIME_DIR=$work SDL_AUDIODRIVER=dummy

"$work/tesselwick" 2>"$work/game.log" &
pid=$!
window=
for _ in $(seq 200); do
  window=$(xdotool search --name 'Tesselwick' 2>/dev/null | head -n1 || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "idle_cpu: the game opened no window" >&2; cat "$work/game.log" >&2; exit 1; }

# The game pauses while its window is not in front; without a window
# manager the focus is given by hand.
focus() {
  for _ in $(seq 50); do
    xdotool windowfocus "$window" 2>/dev/null || true
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$window" ]] && return
    sleep 0.1
  done
  echo "idle_cpu: the game window has no focus" >&2
  exit 1
}
click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}
ticks() {
  # utime + stime, after the parenthesised command name.
  local stat
  stat=$(<"/proc/$pid/stat")
  stat=${stat##*) }
  read -r -a f <<<"$stat"
  echo $((f[11] + f[12]))
}
measure() {
  focus
  xdotool mousemove --window "$window" "$2" "$3"
  sleep "$4"
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(ticks)
  sleep "$seconds"
  after=$(ticks)
  kill -0 "$pid" 2>/dev/null || { echo "idle_cpu: the game ended" >&2; exit 1; }
  awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v what="$1" \
    'BEGIN { printf "%-28s %5.1f%% of one core\n", what ":", 100 * t / hz / s }'
}

focus
sleep 1
click 400 300  # past the logo
sleep 1
click 400 300  # past the attention notice
# The title fades in within a second; the pointer rests on the background.
measure "title" 100 100 3

# New game: the first message types out and waits for a click.
click 400 379
measure "finished message" 760 60 8
