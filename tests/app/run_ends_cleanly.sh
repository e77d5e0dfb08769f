#!/usr/bin/env bash
# The program as scripts/run starts it, with the demo server, ends cleanly when told to from
# outside: SIGTERM to the program, Ctrl+C (SIGINT to the whole group) with a display and without
# one, and its display going away. Each time: scripts/run exits 0, the program wrote no sanitizer
# report and did not crash, the server and any virtual display it started are gone, and the
# settings store is whole. The helpers scripts/run starts lie outside the group a terminal's
# Ctrl+C reaches, and a Ctrl+C ends the program as a Ctrl+C, never as a lost display: without a
# display it is run several times, as the display dying first was a race.
# Usage: run_ends_cleanly.sh <build dir with src/velko-nuv and tools/test-server/velko-test-server>
set -uo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
failures=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL [$name]: $*"
  failures=$((failures + 1))
}

# The children of a process, by name (from /proc: no procps needed).
child_named() {
  local parent=$1 name=$2 stat
  for stat in /proc/[0-9]*/stat; do
    read -r pid comm _ ppid _ 2>/dev/null < "$stat" || continue
    if [ "$ppid" = "$parent" ] && [ "$comm" = "($name)" ]; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}

# The process group of a process (field 5 of its stat, after the name, which may hold blanks).
group_of() {
  local rest
  read -r rest 2>/dev/null < "/proc/$1/stat" || return 1
  set -- ${rest##*) }
  echo "$3"
}

# The processes left in a session (setsid makes its leader's pid the session's id), as
# "pid name" lines; fails (1) when none is left.
in_session() {
  local sid=$1 stat rest found=""
  for stat in /proc/[0-9]*/stat; do
    read -r rest 2>/dev/null < "$stat" || continue
    # Fields after the name (which may hold blanks): state ppid pgrp session ...
    local pid="${rest%% *}" name="${rest#* (}" after="${rest##*) }"
    name="${name%%) *}"
    set -- $after
    [ "${4:-}" = "$sid" ] && found+="$pid $name; "
  done
  [ -n "$found" ] && echo "$found"
}

# Below the kernel's range for outgoing connections and port-0 listeners: a port there can be
# taken by any other test's connection between this probe and the server's bind.
free_port() {
  local p low=32768
  read -r low _ < /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  [ "$low" -gt 11024 ] || low=32768
  for _ in $(seq 1 50); do
    p=$((10000 + RANDOM % (low - 10000)))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

# A display of the test's own: sets test_xvfb (its pid) and display.
start_xvfb() {
  local shown="$work/display-number"
  : > "$shown"
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$shown" >/dev/null 2>&1 &
  test_xvfb=$!
  for _ in $(seq 1 100); do
    [ -s "$shown" ] && break
    sleep 0.1
  done
  display=":$(tr -dc 0-9 < "$shown")"
}

# Runs one case: how = term | int | int-headless | display; the name tells runs apart.
run_case() {
  name=$1
  local how=$2 home="$work/$name" port display="" script program status log
  mkdir -p "$home"; chmod 700 "$home"
  log="$home/log"
  port="$(free_port)" || { fail "no free port"; return; }
  test_xvfb=""
  if [ "$how" != int-headless ]; then
    start_xvfb
    [ "$display" != ":" ] || { fail "no Xvfb"; return; }
  fi
  (
    cd "$root"
    # No session bus, as on a desktop session without one: scripts/run brings its own.
    unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    if [ -n "$display" ]; then export DISPLAY="$display"; else unset DISPLAY; fi
    export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home"
    export VELKO_RUN_PREBUILT=1 VELKO_RUN_BUILD="$build" VELKO_DEMO_PORT="$port"
    exec setsid scripts/run
  ) > "$log" 2>&1 &
  script=$!
  # Up once the program has opened its settings store and shown its first page.
  local store="$home/data/Velko/VelkoNuv/settings.db" started=""
  for _ in $(seq 1 600); do
    program="$(child_named "$script" velko-nuv)" && [ -s "$store" ] && { started=1; break; }
    kill -0 "$script" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$started" ] && [ "${retried:-0}" -lt 3 ] && grep -q "is already in use" "$log"; then
    # Taken after the probe (by a process outside this test): the case itself has not begun.
    kill -TERM -- "-$script" 2>/dev/null; wait "$script" 2>/dev/null
    [ -n "$test_xvfb" ] && { kill "$test_xvfb" 2>/dev/null; wait "$test_xvfb" 2>/dev/null; }
    rm -rf "$home"
    retried=$((${retried:-0} + 1)) run_case "$name" "$how"
    return
  fi
  if [ -z "$started" ]; then
    fail "the program did not start"; cat "$log"
    kill -TERM -- "-$script" 2>/dev/null; wait "$script" 2>/dev/null
    [ -n "$test_xvfb" ] && kill "$test_xvfb" 2>/dev/null
    return
  fi
  sleep 3 # the window's first frames
  local xvfb_of_run="" bus_of_run="" server_of_run="" helper sessions="$script"
  xvfb_of_run="$(child_named "$script" Xvfb)" || true
  [ "$how" = int-headless ] && [ -z "$xvfb_of_run" ] && fail "scripts/run started no virtual display"
  bus_of_run="$(child_named "$script" dbus-daemon)" || fail "scripts/run started no session bus"
  server_of_run="$(child_named "$script" velko-test-serv)" || fail "scripts/run started no demo server"
  # A terminal's Ctrl+C goes to its foreground group, the one scripts/run leads here: the program
  # is in it, the helpers are not.
  [ "$(group_of "$program")" = "$script" ] || fail "the program is not in the group of scripts/run"
  for helper in ${xvfb_of_run:+$xvfb_of_run:Xvfb} ${bus_of_run:+$bus_of_run:dbus-daemon} \
                ${server_of_run:+$server_of_run:velko-test-server}; do
    [ "$(group_of "${helper%%:*}")" != "$script" ] || fail "${helper#*:} is in the group a Ctrl+C reaches"
    sessions+=" ${helper%%:*}"
  done
  case $how in
    term) kill -TERM "$program" ;;
    int | int-headless) kill -INT -- "-$script" ;; # Ctrl+C: the terminal's whole group
    display) kill -TERM "$test_xvfb"; wait "$test_xvfb" 2>/dev/null; test_xvfb="" ;;
  esac
  status=0
  local waited=0
  while kill -0 "$script" 2>/dev/null && [ $waited -lt 600 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$script" 2>/dev/null; then
    fail "scripts/run still runs 60 s after the signal"
    kill -KILL -- "-$script" 2>/dev/null
  fi
  wait "$script" || status=$?
  [ "$status" -eq 0 ] || fail "scripts/run exited with status $status"
  local crash="AddressSanitizer|LeakSanitizer|runtime error:|Segmentation fault|SIGSEGV|core dumped"
  grep -qE "$crash" "$log" && fail "a crash or a sanitizer report: $(grep -E "$crash" "$log" | head -3)"
  kill -0 "$program" 2>/dev/null && fail "the program still runs"
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then fail "the demo server still answers on $port"; fi
  [ -n "$xvfb_of_run" ] && kill -0 "$xvfb_of_run" 2>/dev/null && fail "the virtual display of scripts/run still runs"
  [ -n "$bus_of_run" ] && kill -0 "$bus_of_run" 2>/dev/null && fail "the session bus of scripts/run still runs"
  # Nothing that scripts/run started (a bus helper started for the program included) outlives it,
  # in its session or in a helper's (the server's output copier ends on its own as the server's
  # output closes).
  local left="" tries=0 sid
  for sid in $sessions; do
    while left="$(in_session "$sid")" && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
    [ -n "$left" ] && fail "still running after scripts/run: $left"
  done
  # The program's own ending, not the lost display's words.
  case $how in
    int | int-headless)
      grep -q "received; ending" "$log" || fail "the program did not end on the Ctrl+C"
      grep -q "X11 connection broke" "$log" && fail "the display went before the program: $(grep -m1 "X11" "$log")" ;;
  esac
  if command -v sqlite3 >/dev/null; then
    [ "$(sqlite3 "$store" 'PRAGMA integrity_check' 2>&1)" = ok ] || fail "the settings store is not whole"
  fi
  [ -n "$test_xvfb" ] && { kill "$test_xvfb" 2>/dev/null; wait "$test_xvfb" 2>/dev/null; }
  if [ "$failures" -gt 0 ]; then
    echo "--- log of $name"; cat "$log"
  else
    echo "PASS [$name]"
  fi
}

for c in term int display; do
  run_case "$c" "$c"
done
for n in 1 2 3; do
  run_case "int-headless-$n" int-headless
done
[ "$failures" -eq 0 ]
