#!/bin/sh
# CPU time and wake-ups of the desktop show while it is paused, and while it plays the flight,
# for comparison: the show runs in a window on a private Xvfb (which picks a free display
# itself), its flight is paused with the Pause key, and the user and system time its process
# spent over SECONDS of wall time are read from /proc/PID/stat, its threads' context switches
# from /proc/PID/task/*/status. Usage: bench/paused_cpu.sh BUILD [SECONDS]. Needs Xvfb and
# xdotool. A measurement, not a test.
set -eu
build="$1"
seconds="${2:-5}"
show="$build/app/drelvanomira"
scratch="$(mktemp -d)"
mkfifo "$scratch/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$scratch/displayfd" \
  > "$scratch/xvfb.log" 2>&1 &
xvfb=$!
show_pid=
cleanup() {
  [ -n "$show_pid" ] && kill "$show_pid" 2> /dev/null || true
  kill "$xvfb" 2> /dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
read -r number < "$scratch/displayfd"
display=":$number"
DISPLAY="$display" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
  "$show" --keys "0.2:Right" 2> "$scratch/show.log" &
show_pid=$!
ticks_per_second="$(getconf CLK_TCK)"
window=
for _ in $(seq 50); do
  window="$(DISPLAY="$display" xdotool search --pid "$show_pid" --name '^Drelvanomira$' 2> /dev/null | head -1)" || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window" >&2; exit 1; }
sleep 2

# Fields 14 and 15 of /proc/PID/stat: user and system time, in clock ticks.
cpu_ticks() {
  sed 's/^.*) //' "/proc/$show_pid/stat" | awk '{ print $12 + $13 }'
}
# Voluntary and involuntary context switches of every thread the process has now.
switches() {
  cat /proc/"$show_pid"/task/*/status | awk '/ctxt_switches/ { s += $2 } END { print s }'
}
measure() {
  before="$(cpu_ticks)"
  woken="$(switches)"
  sleep "$seconds"
  after="$(cpu_ticks)"
  awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" \
    -v w="$(($(switches) - woken))" \
    'BEGIN { printf "%.2f %% of a core, %.0f wake-ups a second", 100 * t / hz / s, w / s }'
}
playing="$(measure)"
DISPLAY="$display" xdotool windowfocus --sync "$window" key Pause
sleep 0.5
paused="$(measure)"
echo "flight playing: $playing"
echo "paused:         $paused  (over $seconds s)"
