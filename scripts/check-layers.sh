#!/usr/bin/env bash
# Checks that the source folders are layers: the folder graph is drawn from the #include lines of
# src/ and tools/, and the check fails on an include from a folder to one above it in the list of
# src/layers.txt, on a circle between folders, and on a folder the list does not place. With a configured build
# folder it also compares CMake's library graph (cmake --graphviz) with the include graph: each
# folder's library links exactly the libraries of the folders it includes.
# Usage: scripts/check-layers.sh [--dot FILE] [--cmake BUILD_DIR]
#   --dot FILE        writes the folder graph in Graphviz form (dot -Tpng FILE draws it)
#   --cmake BUILD_DIR also checks the library graph of that build folder
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
dot="" build=""
while [ $# -gt 0 ]; do
  case $1 in
    --dot) dot=$2; shift 2 ;;
    --cmake) build=$2; shift 2 ;;
    *) echo "usage: scripts/check-layers.sh [--dot FILE] [--cmake BUILD_DIR]" >&2; exit 2 ;;
  esac
done

exec python3 - "$dot" "$build" <<'EOF'
import os, re, subprocess, sys, tempfile

# The folders from the bottom layer up, each with the library it builds, as src/layers.txt lists
# them (CMake adds the folders from the same list). A folder may include only folders before it.
LAYERS = []
with open("src/layers.txt", encoding="utf-8") as f:
    for line in f:
        if line.strip() and not line.startswith("#"):
            fields = line.split()
            LAYERS.append((fields[0], fields[1]))
# The host's service libraries implement the declarations of host/ and reach one another as a
# host's libraries do, by name: what each links follows what it calls, not its includes.
SERVICES = {"host/standin/cclog", "host/standin/base", "host/standin/zytcfg"}
rank = {folder: i for i, (folder, _) in enumerate(LAYERS)}
library = dict(LAYERS)
dot_file, build = sys.argv[1], sys.argv[2]


def folder_of(path):
    """The layer folder of a file below src/ or tools/ (platform/posix and platform/win32 are
    the platform's)."""
    parts = path.split("/")
    if parts[0] == "tools":
        return "/".join(parts[:2])
    parts = parts[1:-1]
    if parts[:2] == ["host", "standin"]:
        return "/".join(parts[:3])
    if parts[:2] == ["host", "abi"]:
        return "host/abi"
    return parts[0] if parts else ""


files = subprocess.check_output(["git", "ls-files", "src", "tools"], text=True).split()
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
edges = {}
problems = []
for path in files:
    if not path.endswith((".h", ".cpp")):
        continue
    source = folder_of(path)
    if source not in rank:
        problems.append("%s: folder '%s' has no place in the layers" % (path, source))
        continue
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for name in include.findall(text):
        local = os.path.join(os.path.dirname(path), name)
        if os.path.exists(local):
            target = folder_of(os.path.normpath(local))
        elif os.path.exists(os.path.join("src", name)):
            target = folder_of("src/" + name)
        else:
            problems.append('%s: "%s" is no file of the tree' % (path, name))
            continue
        if target == source:
            continue
        edges.setdefault((source, target), []).append(path)
        if target not in rank:
            problems.append("%s: includes folder '%s', which has no place in the layers" % (path, target))
        elif rank[target] > rank[source]:
            problems.append('%s: includes "%s" of %s, a layer above %s' % (path, name, target, source))

# Circles, found on the graph itself (the ranks above already forbid them).
graph = {}
for (a, b) in edges:
    graph.setdefault(a, set()).add(b)
state = {}


def visit(node, trail):
    state[node] = 1
    for nxt in sorted(graph.get(node, ())):
        if state.get(nxt) == 1:
            problems.append("circle: " + " -> ".join(trail[trail.index(nxt):] + [nxt]))
        elif nxt not in state:
            visit(nxt, trail + [nxt])
    state[node] = 2


for node in sorted(graph):
    if node not in state:
        visit(node, [node])

if dot_file:
    with open(dot_file, "w") as out:
        out.write("digraph layers {\n  rankdir=BT;\n  node [shape=box];\n")
        for folder, _ in LAYERS:
            out.write('  "%s";\n' % folder)
        for (a, b), where in sorted(edges.items()):
            out.write('  "%s" -> "%s" [label="%d"];\n' % (a, b, len(where)))
        out.write("}\n")

# The library graph: each folder's library against the libraries of the folders it includes.
if build:
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.check_call(["cmake", "--graphviz=%s/libs.dot" % tmp, build], stdout=subprocess.DEVNULL)
        with open("%s/libs.dot" % tmp) as f:
            text = f.read()
    labels = dict(re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text))
    links = {}
    for a, b in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        links.setdefault(labels[a], set()).add(labels[b])
    ours = set(library.values())
    for folder, lib in LAYERS:
        if folder == "host" or folder in SERVICES:
            continue  # declarations only; the services' links follow their calls
        wanted = {library[b] for (a, b) in edges if a == folder} - {lib}
        linked = links.get(lib, set()) & ours
        if linked != wanted:
            problems.append("library %s (%s) links %s but its folder includes %s" %
                            (lib, folder, sorted(linked), sorted(wanted)))

for p in problems:
    print("check-layers: " + p, file=sys.stderr)
print("check-layers: %d folders, %d include edges between them, %s" %
      (len(LAYERS), len(edges), "no upward include and no circle" if not problems else
       "%d problems" % len(problems)))
sys.exit(1 if problems else 0)
EOF
