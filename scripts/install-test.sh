#!/usr/bin/env bash
# Install test: fscan installed with cmake --install works on its own, from any folder, with
# nothing of the build tree in reach.
#   bash scripts/install-test.sh BUILD_DIR   installs the native build in BUILD_DIR (built
#                                            already) to a temporary prefix (the test suite's way)
#   bash scripts/install-test.sh --fresh     a copy of the committed tree (as a fresh clone has
#                                            it) goes through the main job (scripts/fscan.sh),
#                                            is installed, and is removed before fscan runs
# Either way the prefix is then moved elsewhere (nothing may name where it was installed), and
# fscan runs from another folder: by its path and by PATH; its --version and -V; a scan of a small
# tree, first from a scan and then from the cache; the man page read by man. Last, the installed
# plug-in is removed: fscan must then fail to load it, never reach for another one (the build
# tree's). Exits 0 when everything held, 1 with the reason otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/fscan-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "install-test: $*" >&2
  exit 1
}

case "${1:-}" in
  --fresh)
    # The committed tree alone, as a fresh clone holds it: no build folder, nothing untracked.
    mkdir "$work/clone"
    git -C "$root" archive HEAD | tar -x -C "$work/clone"
    FS_JOBS=${FS_JOBS:-4} bash "$work/clone/scripts/fscan.sh" --version >"$work/main-job.out" 2>"$work/main-job.err" ||
      fail "the main job failed: $(tail -n 5 "$work/main-job.err")"
    grep -q "cmake --install" "$work/main-job.err" || fail "the main job does not say how to install fscan"
    build="$work/clone/build/release"
    ;;
  "" | -*) echo "usage: bash scripts/install-test.sh BUILD_DIR | --fresh" >&2; exit 2 ;;
  *) build=$(cd "$1" && pwd) ;;
esac

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
expected=(bin/fscan lib/fscan/provider_remote_cache.so lib/fscan/libCcLogWrapper.so lib/fscan/libbase.so
          lib/fscan/libzytcfg.so share/man/man1/fscan.1)
for f in "${expected[@]}"; do
  [ -f "$work/prefix/$f" ] || fail "the installation lacks $f: $(find "$work/prefix" -type f | sort | tr '\n' ' ')"
done
[ "${1:-}" != --fresh ] || rm -rf "$work/clone"

# Every run path is relative to its image; nothing names the build tree.
for image in "$work"/prefix/bin/fscan "$work"/prefix/lib/fscan/*.so; do
  runpath=$(readelf -d "$image" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  case "$runpath" in
    '$ORIGIN'*) ;;
    *) fail "$image has the run path '$runpath', not one relative to itself" ;;
  esac
done

mv "$work/prefix" "$work/moved"
fscan="$work/moved/bin/fscan"
mkdir -p "$work/elsewhere" "$work/tree/sub"
echo one >"$work/tree/a.txt"
echo two >"$work/tree/sub/b.md"
cd "$work/elsewhere"
run() {
  env -u LD_LIBRARY_PATH "$@" >"$work/out" 2>"$work/err"
}

run "$fscan" --version || fail "fscan --version failed: $(cat "$work/err")"
version=$(cat "$work/out")
case "$version" in fscan\ [0-9]*) ;; *) fail "fscan --version printed '$version'" ;; esac
run "$fscan" -V || fail "fscan -V failed: $(cat "$work/err")"
[ "$(cat "$work/out")" = "$version" ] || fail "fscan -V printed '$(cat "$work/out")', not '$version'"

expected_files=$(printf '%s\n' "$work/tree/a.txt" "$work/tree/sub/b.md")
for answer in scan cache; do
  run "$fscan" scan --cache-dir "$work/cache" "$work/tree" || fail "the $answer answer failed: $(cat "$work/err")"
  [ "$(sort "$work/out")" = "$expected_files" ] || fail "the $answer answer listed: $(cat "$work/out")"
done
grep -q "from the cache" "$work/err" || fail "the second scan did not answer from the cache: $(cat "$work/err")"
run env PATH="$work/moved/bin:/usr/bin:/bin" fscan scan --count --cache-dir "$work/cache" "$work/tree" ||
  fail "fscan found by PATH failed: $(cat "$work/err")"
[ "$(cat "$work/out")" = 2 ] || fail "fscan found by PATH counted '$(cat "$work/out")'"

if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$work/moved/share/man/man1/fscan.1" >"$work/man.txt" 2>"$work/err" ||
    fail "man cannot read the installed page: $(cat "$work/err")"
  grep -q "EXIT STATUS" "$work/man.txt" || fail "the installed man page has no EXIT STATUS"
fi

# Without its own plug-in the installed fscan fails, naming the library it could not load.
rm "$work/moved/lib/fscan/provider_remote_cache.so"
if run "$fscan" scan --cache-dir "$work/cache" "$work/tree"; then
  fail "fscan answered without its installed plug-in (another was loaded): $(cat "$work/out")"
fi
grep -q "cannot load the provider library" "$work/err" || fail "fscan without its plug-in said: $(cat "$work/err")"
echo "install-test: the installed fscan works from $(basename "$work")/elsewhere, with nothing of the build in reach"
