# Timing helpers shared by the benchmark scripts (sourced, not run).

now() { date +%s.%N; }

# Best wall time in seconds of RUNS runs of a command (output to /dev/null).
best_of() {
  local runs=$1 best="" start end
  shift
  for ((i = 0; i < runs; i++)); do
    start=$(now)
    "$@" >/dev/null
    end=$(now)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; if (b == "" || t < b) print t; else print b }')
  done
  echo "$best"
}

# a / b to three places; n/a when either is n/a or b is 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "n/a" || b == "n/a" || b == 0) print "n/a"; else printf "%.3f", a / b }'; }
