# The scratch game folders of the headless program runs that feed the game
# bad or hostile files. Sourced by those runs after they define fail().
# make_game NAME: a scratch game folder with the null renderer module.
make_game() {
  g=$work/$1/game
  rm -rf "$work/$1"; mkdir -p "$work/$1"
  cp -r "$game_dir" "$g"
  printf '[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n' >"$g/config/system.ini"
  printf '[UI]\nDev=1\n' >>"$g/config/rk.ini"
}

# run_game NAME SCRIPT EXPECTED_CODE: runs the game folder of NAME with one
# console line at start-up; it must end by itself within four minutes (a
# crowded machine runs the sanitizer build slowly) with the expected code.
run_game() {
  local name=$1 script=$2 expected=$3
  printf '%s\n' "$script" >"$g/startup.vxscript"
  (cd "$work/$name" && exec timeout -s KILL "${TARNWICK_RUN_SECONDS:-240}" "$g/tarnwick" >"$work/$name/out.txt" 2>&1)
  local code=$?
  [ $code -eq "$expected" ] ||
    fail "$name: exit code $code, not $expected\n$(tail -8 "$g/console.log" 2>/dev/null)"
}

expect_line() {
  grep -qF -- "$2" "$g/console.log" || fail "$1: no \"$2\" in the console log\n$(tail -8 "$g/console.log")"
}
