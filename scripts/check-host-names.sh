#!/usr/bin/env bash
# Checks the names by which the plug-in and its host meet (src/host/abi/host_names.table): each
# declaration of the table is compiled on its own by clang's MSVC target, which names it as
# Microsoft's compiler does, and by mingw's g++, which names it as this project's code refers to
# it; a name of the table that differs from the compilers' fails the check. The host's headers
# are compiled as they are (host/*.h), the FsProvider class from the table's own declaration.
# Usage: scripts/check-host-names.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
for tool in clang++ llvm-nm x86_64-w64-mingw32-g++ x86_64-w64-mingw32-nm; do
  command -v "$tool" >/dev/null || { echo "check-host-names: $tool is missing (run scripts/setup.sh)" >&2; exit 2; }
done

exec python3 - <<'PY'
import os, re, subprocess, sys, tempfile

TABLE = "src/host/abi/host_names.table"
HEADERS = ["host/cclog.h", "host/zytm.h", "host/cputhreshold.h", "host/fsstring.h", "host/zytcfg.h"]

prelude, lines = [], []
with open(TABLE, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        if line.startswith("#@"):
            prelude.append(line[3:].rstrip("\n"))
        elif line.strip() and not line.lstrip().startswith("#"):
            fields = [x.strip() for x in line.split("|")]
            if len(fields) not in (4, 5):
                sys.exit("check-host-names: %s:%d: not four or five fields" % (TABLE, number))
            lines.append((number, fields))

tmp = tempfile.mkdtemp(prefix="host-names-")
shim = os.path.join(tmp, "shim")  # the C++ headers the host's headers use, for clang's freestanding mode
os.mkdir(shim)
for name, c in (("cstdint", "stdint.h"), ("cstddef", "stddef.h")):
    with open(os.path.join(shim, name), "w") as out:
        out.write("#include <%s>\n" % c)


def defined_names(compiler, nm, flags, source, suffix):
    """The external names the object of source defines."""
    obj = source + suffix
    subprocess.check_call([compiler] + flags + ["-c", source, "-o", obj])
    out = subprocess.check_output([nm, "--defined-only", "--extern-only", obj], text=True)
    return [l.split()[-1] for l in out.splitlines() if l.strip()]


def probe(index, declaration, data):
    text = "".join('#include "%s"\n' % h for h in HEADERS) + "\n".join(prelude) + "\n"
    if data:  # the class's table: emitted with its constructor
        text += "FsProvider::FsProvider() {}\n"
    else:
        text += "%s { for (;;) {} }\n" % declaration
    source = os.path.join(tmp, "probe%d.cpp" % index)
    with open(source, "w") as out:
        out.write(text)
    common = ["-I", "src", "-DFS_HOST_API=", "-fno-exceptions", "-fno-rtti", "-w"]
    msvc = defined_names("clang++", "llvm-nm", common + ["--target=x86_64-pc-windows-msvc", "-ffreestanding",
                                                         "-nostdinc++", "-isystem", shim], source, ".obj")
    gnu = defined_names("x86_64-w64-mingw32-g++", "x86_64-w64-mingw32-nm", common, source, ".o")
    if data:
        return [n for n in msvc if n.startswith("??_7")], []
    # With a constructor or destructor Microsoft's compiler also emits the class's table and its
    # deleting destructor, which the plug-in does not export under these lines.
    msvc = [n for n in msvc if not n.startswith(("??_7", "??_G", "??_E"))]
    # g++ defines a constructor and a destructor twice (complete and base object); the complete
    # one is what a caller names.
    gnu = [n for n in gnu if not re.search(r"[CD]2E", n)]
    return msvc, gnu


problems = []
for index, (number, fields) in enumerate(lines):
    library, declaration, local, host = fields[:4]
    data = len(fields) == 5 and fields[4] == "data"
    msvc, gnu = probe(index, declaration, data)
    where = "%s:%d (%s)" % (TABLE, number, declaration)
    if msvc != [host]:
        problems.append("%s: Microsoft's compiler names it %s, the table %s" % (where, msvc, host))
    # A local name that is the plug-in's own (host/abi implements it) is not the compiler's.
    if local.startswith("_Z") or local == host:
        if gnu != [local]:
            problems.append("%s: g++ names it %s, the table %s" % (where, gnu, local))
for p in problems:
    print("check-host-names: " + p, file=sys.stderr)
sys.stderr.flush()
print("check-host-names: %d names, %s" % (len(lines), "all as the compilers give them" if not problems
                                           else "%d problems" % len(problems)))
sys.exit(1 if problems else 0)
PY
