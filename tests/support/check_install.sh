#!/bin/sh
# Installs the build into a temporary prefix and starts the installed program
# offscreen from an empty home: the program in bin/, its read-only files in
# share/radozir/, and the program finds them there.
# Usage: check_install.sh BUILD_DIR
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
[ -x "$prefix/bin/radozir" ] || fail "no bin/radozir"
for f in defaults.ini languages.ini ISDNModems.dat; do
  [ -f "$prefix/share/radozir/$f" ] || fail "no share/radozir/$f"
  [ -e "$prefix/bin/$f" ] && fail "bin/$f: data files do not belong beside the program"
done

home="$prefix/home"
mkdir -p "$home"
# The program runs until it is closed: give its start-up a few seconds.
(cd / && HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_RUNTIME_DIR="$prefix" QT_QPA_PLATFORM=offscreen \
  timeout 8 "$prefix/bin/radozir" >/dev/null 2>&1)
[ $? -eq 124 ] || fail "the installed program ended by itself"
appdata="$home/.local/share/Vozizorad/Radozir/V_2.0"
# Copied from share/radozir/ on the first start.
cmp -s "$appdata/ISDNModems.dat" "$prefix/share/radozir/ISDNModems.dat" || fail "ISDNModems.dat not copied"
# Written once the language file was found (a missing one stops the start-up).
grep -q "^Gateway=unnamed" "$appdata/settings.ini" 2>/dev/null || fail "the start-up did not find languages.ini"
echo "installed layout and start-up ok"
