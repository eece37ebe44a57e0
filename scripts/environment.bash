# environment.bash -- sourced by the scripts before they run what they built:
# the settings those programs would otherwise take from the caller's session
# (its display and session bus, SDL's, the locale's and the game's variables,
# the sanitizers' options) become the scripts' own, so that a run on a
# desktop, over ssh or in CI behaves the same. Call from the source tree's top.
tm_own_environment() {
  local name
  while IFS= read -r name; do
    case "$name" in
      SDL_* | LC_* | LANG | LANGUAGE | LOCPATH | TMELQUIST_* | \
        DISPLAY | XAUTHORITY | WAYLAND_DISPLAY | DBUS_SESSION_BUS_ADDRESS) unset "$name" ;;
    esac
  done < <(compgen -e)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # What the GL driver, the X libraries and SDL keep until exit (gui tests).
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
}
