#!/usr/bin/env bash
# Fails when a function of the given source folders is longer than the limit (80 lines, from the
# first line of its signature to its closing brace), so that the code stays readable one function
# at a time (CI runs it over src/ and tools/). Usage: scripts/check-function-length.sh [--max N] FOLDER...
set -euo pipefail
cd "$(dirname "$0")/.."
max=80
if [ "${1:-}" = "--max" ]; then max=$2; shift 2; fi
[ $# -gt 0 ] || { echo "usage: scripts/check-function-length.sh [--max N] FOLDER..." >&2; exit 2; }

exec python3 - "$max" "$@" <<'EOF_PY'
import os, re, sys

limit = int(sys.argv[1])
CONTROL = re.compile(r"^\s*(if|for|while|switch|catch|do|else)\b")
CONTAINER = re.compile(r"\b(namespace|class|struct|union|enum)\b[^()]*$")


def strip(text):
    """The text without comments, string and character literals (newlines kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            prefix = text[max(0, i - 3):i]
            if c == '"' and prefix.endswith("R"):  # raw strings are not used here
                pass
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


problems = []
count = 0
for folder in sys.argv[2:]:
    for dirpath, _, names in os.walk(folder):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(dirpath, name)
            text = strip(open(path, encoding="utf-8", errors="replace").read())
            stack = []  # (kind, start line)
            line, head, head_line = 1, "", None
            for c in text:
                if c == "\n":
                    line += 1
                if c == "{":
                    inside_function = any(kind == "function" for kind, _ in stack)
                    h = head.strip()
                    if inside_function:
                        kind = "block"
                    elif CONTAINER.search(h) or h.endswith("=") or not h:
                        kind = "container"
                    elif ")" in h and not CONTROL.match(h):
                        kind = "function"
                        count += 1
                    else:
                        kind = "block"
                    stack.append((kind, head_line or line))
                    head, head_line = "", None
                elif c == "}":
                    if stack:
                        kind, start = stack.pop()
                        if kind == "function" and line - start + 1 > limit:
                            problems.append("%s:%d: a function of %d lines (at most %d)" %
                                            (path, start, line - start + 1, limit))
                    head, head_line = "", None
                elif c == ";" or (c == ":" and head.strip() in ("public", "private", "protected")):
                    head, head_line = "", None
                elif c == "#" and not head.strip():
                    head = "#"
                elif c == "\n" and head.startswith("#") and not head.rstrip().endswith("\\"):
                    head, head_line = "", None
                else:
                    if not c.isspace() and head_line is None:
                        head_line = line
                    head += c

for p in problems:
    print("check-function-length: " + p, file=sys.stderr)
print("check-function-length: %d functions in %s, %s" %
      (count, " ".join(sys.argv[2:]), "none longer than %d lines" % limit if not problems else
       "%d longer than %d lines" % (len(problems), limit)))
sys.exit(1 if problems else 0)
EOF_PY
