#!/usr/bin/env bash
# Installs the program into a temporary prefix and starts the installed program headless, with a
# home and data folders of its own: it must find its library, come up (it makes its data folder
# once the main window exists) and still run a moment later. A program that cannot load its
# library exits at once (127); one that misses its data or translations fails on the way up.
# Usage: check_install_start.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/marevo-install-XXXXXX")"
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" --component program >"$work/install.log"

# The program's folder, as the install reports it: the library directory depends on the prefix
# the build was configured for (lib/marevo, or lib/x86_64-linux-gnu/marevo for /usr on a
# multiarch system).
dir="$(sed -n 's|^-- [A-Za-z-]*: \(.*\)/libscenovar\.so$|\1|p' "$work/install.log" | head -n 1)"
case "$dir" in
  "$prefix"/*) ;;
  *)
    echo "the install reported no libscenovar.so under $prefix:" >&2
    cat "$work/install.log" >&2
    exit 1
    ;;
esac

# What the program looks for beside itself: its library, the satellites, the shipped data and
# the printed guides; and the link in bin/ leads to it.
program="$dir/marevo"
for file in "$prefix/bin/marevo" "$program" "$dir/libscenovar.so" "$dir/MarevoDEU.qm" "$dir/MarevoENU.qm" \
  "$dir/data/mvsymls2_s.bin" "$dir/data/Help/marevo_help.html" "$dir/data/Help/GS_guide.pdf" \
  "$dir/data/Help/de/GS_guide_de.pdf"; do
  if [ ! -e "$file" ]; then
    echo "not installed: ${file#$prefix/}" >&2
    exit 1
  fi
done
if [ "$(readlink -f "$prefix/bin/marevo")" != "$(readlink -f "$program")" ]; then
  echo "bin/marevo does not lead to ${program#$prefix/}" >&2
  exit 1
fi

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen LIBGL_ALWAYS_SOFTWARE=1
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
user_data="$XDG_DATA_HOME/Marevo/UserData"

(cd "$work" && exec "$prefix/bin/marevo") >"$work/out.log" 2>&1 &
pid=$!
# Up to a minute for the window (a sanitizer build on a busy machine is slow), then two seconds
# more of running.
for _ in $(seq 600); do
  [ -d "$user_data" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -d "$user_data" ] && sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  set +e
  wait "$pid"
  rc=$?
  pid=
  echo "the installed program exited with code $rc:" >&2
  cat "$work/out.log" >&2
  exit 1
fi
if [ ! -d "$user_data" ]; then
  echo "the installed program did not come up within a minute:" >&2
  cat "$work/out.log" >&2
  exit 1
fi
echo "installed into a temporary prefix; the program started and runs"
