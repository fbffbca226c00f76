#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks it as installed: unpacked into a scratch root (dpkg -x), its
# graniva-cli analyses the installed sample from the installed folder, the menu entry, metadata,
# manual pages and completion are checked with Debian's own tools, lintian finds no error, and the
# launcher, with a scratch XDG data home on the offscreen platform, prepares the working folder
# and starts the window, whose two workers write their results there.
#   tools/package-test.sh [BUILD_DIR]   BUILD_DIR: pack that build instead (see tools/package.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

fail() { echo "package test: $*" >&2; exit 1; }
note() { echo "-- $*"; }

build=${1:-build/package}
deb=$(tools/package.sh "$@" | tail -n 1)
[ -f "$deb" ] || fail "tools/package.sh made no package"
version=$(sed -n 's/^project(graniva VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

scratch=$(mktemp -d)
window=""
cleanup() {
  if [ -n "$window" ] && kill -0 "$window" 2>/dev/null; then
    kill "$window"
    wait "$window" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
root=$scratch/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share

note "control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = graniva ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), project $version"
[ "$(field Section)" = science ] || fail "section $(field Section)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "maintainer '$(field Maintainer)'"
# libtiff6: TIFF input, found by dpkg-shlibdeps.
for lib in libc6 libstdc++6 libqt6widgets6 libqt6printsupport6 libtiff6; do
  [[ ", $(field Depends)," == *", $lib "* ]] || fail "Depends lacks $lib: $(field Depends)"
done

note "installed layout"
for f in usr/bin/graniva usr/bin/graniva-cli usr/lib/graniva/graniva-launcher; do
  [ -x "$root/$f" ] || fail "$f missing or not executable"
done
for f in usr/share/applications/org.graniva.Graniva.desktop \
         usr/share/icons/hicolor/scalable/apps/org.graniva.Graniva.svg \
         usr/share/metainfo/org.graniva.Graniva.metainfo.xml \
         usr/share/man/man1/graniva-cli.1.gz usr/share/man/man1/graniva.1.gz \
         usr/share/bash-completion/completions/graniva-cli \
         usr/share/graniva/VX_project/proj1.prj \
         usr/share/doc/graniva/LICENSE usr/share/doc/graniva/README.md \
         usr/share/doc/graniva/copyright usr/share/doc/graniva/changelog.gz; do
  [ -f "$root/$f" ] || fail "$f missing"
done
for size in 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x$size/apps/org.graniva.Graniva.png
  file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "icon $icon: $(file -b "$icon")"
done
diff -r "$repo/VX_project" "$share/graniva/VX_project" || fail "the installed sample differs from VX_project/"
for f in usr/bin/graniva usr/bin/graniva-cli; do
  file -b "$root/$f" | grep -q ", stripped" || fail "$f is not stripped"
done

note "versions"
[ "$("$root/usr/bin/graniva-cli" --version)" = "graniva-cli $version" ] || fail "graniva-cli --version"
# No display at all: --version must not need one.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/graniva" --version) ||
  fail "graniva --version failed without a display"
[ "$out" = "graniva $version" ] || fail "graniva --version printed '$out'"

note "installed graniva-cli on the installed sample, from $share/graniva"
cli_out=$scratch/cli-out
(
  cd "$share/graniva"
  for p in proj1 proj2; do
    "$root/usr/bin/graniva-cli" analyse "VX_project/$p.prj" > "$scratch/$p.txt"
    cmp "$scratch/$p.txt" "$repo/tests/analysis/golden/$p.fr.txt" || fail "the $p report differs from its golden copy"
  done
  "$root/usr/bin/graniva-cli" analyse --out "$cli_out/proj1" VX_project/proj1.prj >/dev/null
  "$root/usr/bin/graniva-cli" analyse --out "$cli_out/proj2" VX_project/proj2.prj >/dev/null
)

note "desktop entry and AppStream metadata"
desktop=$share/applications/org.graniva.Graniva.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=/usr/lib/graniva/graniva-launcher' "$desktop" || fail "Exec line: $(grep ^Exec= "$desktop")"
grep -qx 'Icon=org.graniva.Graniva' "$desktop" || fail "Icon line: $(grep ^Icon= "$desktop")"
appstreamcli validate --no-net "$share/metainfo/org.graniva.Graniva.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$share/metainfo/org.graniva.Graniva.metainfo.xml" ||
  fail "the metadata's release is not $version"

# Installed elsewhere, the menu entry names the launcher under that prefix.
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
grep -qx "Exec=$scratch/prefix/lib/graniva/graniva-launcher" "$scratch/prefix/share/applications/org.graniva.Graniva.desktop" ||
  fail "cmake --install --prefix: $(grep ^Exec= "$scratch/prefix/share/applications/org.graniva.Graniva.desktop")"

note "manual pages and completion cover every option"
for page in graniva graniva-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
manual=$(zcat "$share/man/man1/graniva-cli.1.gz" | sed 's/\\-/-/g') # roff's \- as plain hyphens
completion=$(cat "$share/bash-completion/completions/graniva-cli")
for option in $("$root/usr/bin/graniva-cli" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$option" <<<"$manual" || fail "the manual page does not name $option"
  grep -q -- "$option" <<<"$completion" || fail "the completion does not offer $option"
done
for command in $("$root/usr/bin/graniva-cli" --help | sed -n 's/^  graniva-cli \([a-z][a-z-]*\).*/\1/p' | sort -u); do
  grep -q "^\.B graniva-cli $command\$" <<<"$manual" || fail "the manual page has no synopsis of $command"
  grep -q "compgen -W '[^']*\b$command\b" <<<"$completion" || fail "the completion does not offer $command"
done
complete_words() { # the completion's answer for a command line whose last word is being typed
  bash -c 'source /usr/share/bash-completion/bash_completion
           source "$1"; shift
           COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
           _graniva_cli graniva-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
           printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$share/bash-completion/completions/graniva-cli" "$@"
}
[ "$(complete_words graniva-cli a)" = analyse ] || fail "completing 'a': $(complete_words graniva-cli a)"
[ "$(complete_words graniva-cli synth --t | tr '\n' ' ')" = "--touching --truth --truth-axes --truth-labels " ] ||
  fail "completing 'synth --t': $(complete_words graniva-cli synth --t)"
[ "$(complete_words graniva-cli analyse --s | tr '\n' ' ')" = "--scale --seed --split --stages " ] ||
  fail "completing 'analyse --s': $(complete_words graniva-cli analyse --s)"
[ "$(complete_words graniva-cli batch --m | tr '\n' ' ')" = "--memory --merge " ] ||
  fail "completing 'batch --m': $(complete_words graniva-cli batch --m)"
[ "$(complete_words graniva-cli measure --edge-grains '' | tr '\n' ' ')" = "exclude include " ] ||
  fail "completing 'measure --edge-grains': $(complete_words graniva-cli measure --edge-grains '')"

note "lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" | tee "$scratch/lintian.txt" || fail "lintian found errors"
echo "lintian: $(grep -c '^E:' "$scratch/lintian.txt" || true) errors, $(grep -c '^W:' "$scratch/lintian.txt" || true) warnings"

# The eight files both workers leave in res/.
results=(rapport1 rapport2 sousf0.ppm sousf1.ppm sousf2.ppm sousf3.ppm imgPop1.ppm imgPop2.ppm)
wait_for_results() { # DIR: up to 60 s for every result file
  for _ in $(seq 600); do
    local all=1
    for f in "${results[@]}"; do [ -s "$1/$f" ] || all=0; done
    [ "$all" = 1 ] && return 0
    for e in "$1"/erreur1 "$1"/erreur2; do [ ! -e "$e" ] || fail "$e: $(cat "$e")"; done
    kill -0 "$window" 2>/dev/null || fail "the window ended early"
    sleep 0.1
  done
  fail "no results in $1 after 60 s, only: $(ls "$1" | tr '\n' ' ')"
}
same_results() { # DIR CLI_DIR: the files that do not depend on the region colours
  for f in rapport1 rapport2 sousf0.ppm sousf1.ppm imgPop1.ppm imgPop2.ppm; do
    cmp "$1/$f" "$2/$f" || fail "$1/$f differs from graniva-cli's"
  done
}
stop_window() {
  kill "$window"
  wait "$window" 2>/dev/null || true
  window=""
}

note "the launcher's first start: it prepares the working folder and the window analyses the sample"
data=$scratch/data
work=$data/graniva
(cd / && exec env XDG_DATA_HOME="$data" HOME="$scratch/nohome" QT_QPA_PLATFORM=offscreen \
   "$root/usr/lib/graniva/graniva-launcher") &
window=$!
wait_for_results "$work/res"
# The launcher replaced itself with the installed window, started in the working folder.
[ "$(readlink "/proc/$window/exe")" = "$root/usr/bin/graniva" ] || fail "the running program is $(readlink "/proc/$window/exe")"
[ "$(readlink "/proc/$window/cwd")" = "$work" ] || fail "the window runs in $(readlink "/proc/$window/cwd")"
stop_window
diff -r "$share/graniva/VX_project" "$work/VX_project" || fail "the working folder's sample is not a copy"
[ -z "$(find "$work/VX_project" ! -perm -u+w)" ] || fail "the copied sample is not writable"
[ ! -e "$scratch/nohome/.local/share/graniva" ] || fail "the launcher used HOME although XDG_DATA_HOME was set"
same_results "$work/res" "$cli_out/proj1"

note "a later start keeps the user's project"
printf './VX_project/synth-avant.ppm\n./VX_project/synth-apres.ppm\n' > "$work/VX_project/proj1.prj"
rm -f "$work/res/"*
(exec env XDG_DATA_HOME="$data" QT_QPA_PLATFORM=offscreen "$root/usr/lib/graniva/graniva-launcher") &
window=$!
wait_for_results "$work/res"
stop_window
same_results "$work/res" "$cli_out/proj2"

note "no usable XDG_DATA_HOME: the default folder under HOME; arguments reach graniva"
out=$(cd "$scratch" && env XDG_DATA_HOME=relative HOME="$scratch/home" "$root/usr/lib/graniva/graniva-launcher" --version)
[ "$out" = "graniva $version" ] || fail "the launcher passed --version on as '$out'"
[ -d "$scratch/home/.local/share/graniva/res" ] && [ -f "$scratch/home/.local/share/graniva/VX_project/proj1.prj" ] ||
  fail "the default working folder was not prepared"
[ ! -e "$scratch/relative" ] || fail "a relative XDG_DATA_HOME was used"

echo "package test passed: $(basename "$deb")"
