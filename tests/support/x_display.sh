# shellcheck shell=bash
# Sourced by the scripts that run programs on an X display of their own.

# x_display_served_by NUMBER PID...
# True when display NUMBER's listening sockets (the abstract and the file one, which clients try in
# turn) are all held by the given processes: the server started here is the one that answers, not
# another run's server that happened to take the same number.
x_display_served_by() {
  local number=$1 pid inodes inode held=
  shift
  inodes=$(awk -v abstract="@/tmp/.X11-unix/X$number" -v file="/tmp/.X11-unix/X$number" \
    '$6 == "01" && ($8 == abstract || $8 == file) { print $7 }' /proc/net/unix)
  [[ -n $inodes ]] || return 1
  for pid in "$@"; do
    for fd in /proc/"$pid"/fd/*; do held+="$(readlink "$fd" 2>/dev/null)"$'\n'; done
  done
  for inode in $inodes; do
    grep -qxF "socket:[$inode]" <<<"$held" || return 1
  done
}

# start_private_xvfb GEOMETRY [XVFB_ARGS...]
# Starts Xvfb on a display number that the server chooses itself (-displayfd: it takes the first
# number it can bind and says which once it accepts clients), so that runs at the same time never
# share a server; checks that it is this server that answers there, then exports DISPLAY and sets
# xvfb_pid. Answers 1, with the reason on standard error, otherwise. -noreset: a server resets when
# its last client leaves, and a client that connects during the reset is refused ("Can't open
# display"), which tests that poll with short-lived clients while a program starts would meet.
start_private_xvfb() {
  local geometry=$1 number_file number=
  shift
  number_file=$(mktemp /tmp/quill-display-XXXXXX)
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset "$@" 3>"$number_file" </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  # The number and its new line come in one write, once the server listens.
  for _ in $(seq 300); do
    if [[ $(wc -l <"$number_file") -ge 1 ]]; then
      number=$(tr -d '[:space:]' <"$number_file")
      break
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [[ -z $number ]]; then
    echo "Xvfb (process $xvfb_pid) did not name a display" >&2
    return 1
  fi
  if ! x_display_served_by "$number" "$xvfb_pid"; then
    echo "display :$number is not served by the Xvfb started here (process $xvfb_pid)" >&2
    return 1
  fi
  export DISPLAY=:$number
}
