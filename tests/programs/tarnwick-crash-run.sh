#!/usr/bin/env bash
# The real program, headless, dies of a crash signal in its main menu: it
# leaves a crash report (version, build, system, the signal, a backtrace and
# the last console lines) beside its console log, and the next start says
# where the report is, beside the question that follows a run that did not
# exit properly.
#
# tarnwick-crash-run.sh GAME_DIR WORK
set -u
game_dir=$1 work=$2
fail() { echo "tarnwick-crash-run: $*" >&2; exit 1; }

rm -rf "$work"; mkdir -p "$work"
g=$work/game
cp -r "$game_dir" "$g"
printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n' >"$g/config/system.ini"
printf '[UI]\nDev=1\n' >"$g/config/rk.ini"

for signal in SEGV ABRT; do
  rm -f "$g/crash-report.txt" "$g/crash-report.1.txt"
  printf '\n' >"$g/startup.vxscript"
  (cd "$work" && exec "$g/tarnwick" >"$work/crash-$signal.txt" 2>&1) &
  pid=$!
  for i in $(seq 1 2400); do
    grep -q "PrePlayLoop::Run(): the menus are shown" "$g/console.log" 2>/dev/null && break
    kill -0 $pid 2>/dev/null || fail "the program ended before its menus"
    sleep 0.1
  done
  kill -"$signal" $pid
  wait $pid; code=$?
  [ $code -ne 0 ] || fail "SIG$signal: the program ended with 0"
  report=$g/crash-report.txt
  [ -f "$report" ] || fail "SIG$signal: no crash report"
  for want in "Tarnwick 1.4.0" "Build: " "System: Linux" "Signal: " "SIG$signal" "Backtrace:" \
              "The last console lines:" "Welcome to Tarnwick 1.4.0" "PrePlayLoop::Run(): the menus are shown"; do
    grep -q -F -- "$want" "$report" || { cat "$report"; fail "SIG$signal: the report lacks \"$want\""; }
  done
  # The backtrace names the program's own functions (the program exports them).
  frames=$(sed -n '/^Backtrace:/,/^$/p' "$report" | grep -c 'tarnwick')
  [ "$frames" -ge 3 ] || { cat "$report"; fail "SIG$signal: the backtrace has $frames frames of the program"; }

  # The next start tells of it, once.
  printf 'sys.quit\n' >"$g/startup.vxscript"
  (cd "$work" && "$g/tarnwick" >"$work/next-$signal.txt" 2>&1) || fail "the start after the crash failed"
  grep -q -F "TARNWICK crashed the last time it ran. A report of the crash" "$work/next-$signal.txt" ||
    { cat "$work/next-$signal.txt"; fail "the next start did not say that it crashed"; }
  grep -q -F "$g/crash-report.1.txt" "$work/next-$signal.txt" || fail "the next start did not say where the report is"
  grep -q -F "didn't exit properly the last time" "$work/next-$signal.txt" || fail "no crash-recovery question"
  [ -f "$g/crash-report.1.txt" ] && [ ! -f "$report" ] || fail "the report was not kept aside"
  (cd "$work" && "$g/tarnwick" >"$work/third-$signal.txt" 2>&1) || fail "the third start failed"
  ! grep -q "crashed the last time" "$work/third-$signal.txt" || fail "the crash was told twice"
  echo "SIG$signal: report written, told at the next start"
done
rm -rf "$g"
