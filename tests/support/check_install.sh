#!/bin/sh
# Installs the build into a temporary prefix and starts the installed program
# offscreen from an empty home: the program in bin/, its read-only files in
# share/radozir/, and the program takes them from there, also when an older
# install left copies of them in bin/.
# Usage: check_install.sh BUILD_DIR
set -u
build=$1
prefix=$(mktemp -d)
writer=
trap '[ -n "$writer" ] && kill "$writer" 2>/dev/null; rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
data="$prefix/share/radozir"
[ -x "$prefix/bin/radozir" ] || fail "no bin/radozir"
for f in defaults.ini languages.ini ISDNModems.dat; do
  [ -f "$data/$f" ] || fail "no share/radozir/$f"
  [ -e "$prefix/bin/$f" ] && fail "bin/$f: data files do not belong beside the program"
done

# Stale copies of an older install beside the program: a language file
# without texts and an ISDN modem list of another size.
printf '[main]\r\nlabels_count=0\r\n' >"$prefix/bin/languages.ini"
printf 'stale' >"$prefix/bin/ISDNModems.dat"
cp "$data/defaults.ini" "$prefix/bin/defaults.ini"
# The installed defaults.ini becomes a pipe: its writer finishes only when
# the program opens that very file for reading.
cp "$data/defaults.ini" "$prefix/defaults.ini"
rm "$data/defaults.ini"
mkfifo "$data/defaults.ini" || fail "mkfifo"
(cat "$prefix/defaults.ini" >"$data/defaults.ini") &
writer=$!

home="$prefix/home"
mkdir -p "$home"
# The program runs until it is closed: give its start-up a few seconds.
(cd / && HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_RUNTIME_DIR="$prefix" QT_QPA_PLATFORM=offscreen \
  timeout 8 "$prefix/bin/radozir" >/dev/null 2>&1)
[ $? -eq 124 ] || fail "the installed program ended by itself"
appdata="$home/.local/share/Vozizorad/Radozir/V_2.0"
# Copied from share/radozir/ on the first start.
cmp -s "$appdata/ISDNModems.dat" "$data/ISDNModems.dat" || fail "ISDNModems.dat not copied from share/radozir/"
# Written once the language file was found (a missing one stops the start-up).
grep -q "^Gateway=unnamed" "$appdata/settings.ini" 2>/dev/null || fail "the start-up did not find languages.ini"
kill -0 "$writer" 2>/dev/null && fail "defaults.ini not read from share/radozir/"
wait "$writer" || fail "defaults.ini from share/radozir/ not read whole"
writer=
echo "installed layout and start-up ok"
