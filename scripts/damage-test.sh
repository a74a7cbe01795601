#!/usr/bin/env bash
# Damage test: every stored file of a complete cache directory, one at a time, truncated to half,
# zero-filled and overwritten with random bytes (the update marker, absent from a complete cache,
# is made in those three forms). After each damage two queries run in new fscan processes (the
# native build, under AddressSanitizer): the whole listing and a pattern-list criteria. Each
# query must either answer 0 with exactly the rows of a fresh scan (no file that is not on disk,
# none left out), or fail cleanly with 1 and then answer exactly on the next query. A crash, a
# sanitizer report, a hang, any other exit code or a wrong answer fails the test.
# Usage: scripts/damage-test.sh
# Environment: PROOF_BUILD (native build dir, default build/native), PROOF_FILES / PROOF_DIRS
# (tree size, default 10000 / 200). Damaged copies of failing cases are kept in the work folder.
# Exit 0 when every case passed, 1 otherwise.
set -uo pipefail
source "$(dirname "$0")/proof-lib.sh"
build=${PROOF_BUILD:-$proof_root/build/native}
[ ! -d "$build" ] || build=$(cd "$build" && pwd)
files=${PROOF_FILES:-10000}
dirs=${PROOF_DIRS:-200}
work=${PROOF_WORK:-$proof_root/build/proof-work}/damage
mkdir -p "$work"
proof_locate_native "$build"
tree="$work/tree"
proof_tree "$tree" "$files" "$dirs"
criteria='[FILENAME]=={"*.exe","*.dll","setup*"}'

# The kind of a stored file, by its name.
kind_of() {
  case "$1" in
    *_idx.dat) echo catalog ;;
    *.dat) echo data ;;
    *.pxx) echo position ;;
    *.idx) echo index ;;
    *.counter) echo counter ;;
    *.cuflag) echo "update marker" ;;
    *.report) echo "walk reports" ;;
    *.integrity) echo "integrity record" ;;
    ex_hash) echo ex_hash ;;
    pr_hash) echo pr_hash ;;
    *) echo "" ;;
  esac
}

# Damages file $1 in form $2 (half, zero, random); a missing file is made in that form.
damage() {
  local file=$1 form=$2 size=0
  [ -f "$file" ] && size=$(stat -c %s "$file")
  [ "$size" -gt 0 ] || size=64
  case "$form" in
    half) truncate -s $((size / 2)) "$file" ;;
    zero) head -c "$size" /dev/zero >"$file" ;;
    # The same bytes on every run, from the file's name: a failing case can be made again.
    random) head -c "$size" /dev/zero | openssl enc -aes-128-ctr -nosalt -pbkdf2 -pass "pass:$(basename "$file")" \
      2>/dev/null >"$file.random" && mv "$file.random" "$file" ;;
  esac
}

# Runs one query (args: cache, out file, extra fscan arguments); prints its exit code.
query() {
  local cache=$1 out=$2 rc=0
  shift 2
  timeout 120 "$FSCAN" scan --provider "$PROVIDER" --cache-dir "$cache" --include "$tree" --format csv -q "$@" \
    >"$out" 2>"$out.err" || rc=$?
  echo "$rc"
}

# Why answer $1 (a 0 answer) differs from reference rows $2: rows of files not on disk (or not
# as on disk), files reported more than once, files left out.
difference() {
  local strange twice missing
  strange=$(LC_ALL=C comm -23 <(answer_rows "$1" | uniq) "$2" | wc -l)
  twice=$(answer_rows "$1" | uniq -d | wc -l)
  missing=$(LC_ALL=C comm -13 <(answer_rows "$1" | uniq) "$2" | wc -l)
  echo "$strange rows not as on disk, $twice files reported more than once, $missing files left out"
}

# The fresh scan's answers, and a complete cache to damage copies of.
pristine="$work/pristine"
rm -rf "$pristine"
[ "$(query "$pristine" "$work/ref-all.csv")" = 0 ] || { echo "damage-test: the fresh scan failed" >&2; exit 1; }
[ "$(query "$pristine" "$work/ref-some.csv" --criteria "$criteria")" = 0 ] ||
  { echo "damage-test: the criteria query of the fresh cache failed" >&2; exit 1; }
if ! diff -q <(answer_path_sizes "$work/ref-all.csv") <(disk_rows "$tree") >/dev/null; then
  echo "damage-test: the fresh scan does not list exactly the files on disk" >&2
  exit 1
fi
answer_rows "$work/ref-all.csv" >"$work/ref-all.rows"
answer_rows "$work/ref-some.csv" >"$work/ref-some.rows"
store=$(dirname "$(find "$pristine" -name 'fsc_fil.dat' | head -n 1)")
[ -d "$store" ] || { echo "damage-test: no files table in $pristine" >&2; exit 1; }
relative=${store#"$pristine"/}
targets=()
for f in "$store"/*; do
  [ -n "$(kind_of "$(basename "$f")")" ] && targets+=("$(basename "$f")")
done
[ -e "$store/fsc_dir.cuflag" ] || targets+=(fsc_dir.cuflag)

cases=0 failed=0
declare -A outcome=()
for name in "${targets[@]}"; do
  kind=$(kind_of "$name")
  for form in half zero random; do
    cases=$((cases + 1))
    for q in all some; do
      cache="$work/cache"
      rm -rf "$cache" && cp -a "$pristine" "$cache"
      damage "$cache/$relative/$name" "$form"
      cp "$cache/$relative/$name" "$work/damaged-file" 2>/dev/null
      extra=()
      [ "$q" = all ] || extra=(--criteria "$criteria")
      first=$(query "$cache" "$work/first.csv" "${extra[@]}")
      verdict=""
      case "$first" in
        0)
          if diff -q <(answer_rows "$work/first.csv") "$work/ref-$q.rows" >/dev/null; then
            verdict="answered exactly"
          else
            verdict="WRONG ANSWER: $(difference "$work/first.csv" "$work/ref-$q.rows")"
          fi
          ;;
        1)
          second=$(query "$cache" "$work/second.csv" "${extra[@]}")
          if [ "$second" = 0 ] && diff -q <(answer_rows "$work/second.csv") "$work/ref-$q.rows" >/dev/null; then
            verdict="failed cleanly, then answered exactly"
          elif [ "$second" = 0 ]; then
            verdict="failed, then WRONG ANSWER: $(difference "$work/second.csv" "$work/ref-$q.rows")"
          else
            verdict="failed, then FAILED AGAIN ($second)"
          fi
          ;;
        124) verdict="HANG (killed after 120 s)" ;;
        *) verdict="CRASH or bad exit code ($first)" ;;
      esac
      outcome["$verdict"]=$((${outcome["$verdict"]:-0} + 1))
      case "$verdict" in
        answered* | "failed cleanly"*) ;;
        *)
          failed=$((failed + 1))
          keep="$work/failed-$name-$form-$q"
          rm -rf "$keep" && mkdir -p "$keep" && cp "$work/damaged-file" "$keep/$name" 2>/dev/null
          cp "$work/first.csv.err" "$keep/first.err" 2>/dev/null
          echo "damage-test: $kind file $name, $form, query '$q': $verdict (kept in $keep)" >&2
          grep -m 3 -E "ERROR|runtime error|SUMMARY" "$work/first.csv.err" >&2
          ;;
      esac
    done
  done
done

echo "damage-test: ${#targets[@]} stored files (kinds: $(for n in "${targets[@]}"; do kind_of "$n"; done |
  sort -u | paste -sd, -)), 3 damages each, 2 queries each: $((cases * 2)) queries"
for key in "${!outcome[@]}"; do printf '  %4d  %s\n' "${outcome[$key]}" "$key"; done | sort -rn
if [ "$failed" -gt 0 ]; then
  echo "damage-test: FAILED ($failed of $((cases * 2)))"
  exit 1
fi
echo "damage-test: passed"
