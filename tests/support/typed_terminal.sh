# A program on a pseudo-terminal, typed into as a user would: each answer
# is typed once the text it answers is shown, never after a fixed pause.
# Sourced by the console tests, in a folder of their own.

# Starts COMMAND (one shell command line) on a terminal, for at most two
# minutes; the screen goes to screen.raw, and the exit status to
# terminal.status once it ends. Its input stays open until terminal_end.
terminal_start() {
  rm -f typed.fifo terminal.status
  mkfifo typed.fifo
  {
    status=0
    timeout 120 script -qfec "$1" /dev/null <typed.fifo >screen.raw || status=$?
    echo $status >terminal.status
  } &
  terminal_pid=$!
  exec 9>typed.fifo
}

# FILE without the terminal's control sequences (Wine's console moves the
# cursor) and carriage returns.
plain_text() {
  sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$1" | tr -d '\r'
}

# Waits until FILE (the screen, or where the program's output goes) shows
# TEXT, then types INPUT. Fails when the program ends first.
terminal_type_when() {
  until [ -f "$1" ] && plain_text "$1" | grep -q -- "$2"; do
    [ ! -f terminal.status ] || return 1
    sleep 0.1
  done
  printf '%s' "$3" >&9
}

# Waits for the program to end, then closes its input and writes the screen
# without control sequences to screen.txt. Returns the program's status.
terminal_end() {
  wait "$terminal_pid"
  exec 9>&-
  plain_text screen.raw >screen.txt
  return "$(cat terminal.status)"
}
