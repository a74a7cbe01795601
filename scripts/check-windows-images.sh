#!/usr/bin/env bash
# Checks that the windows build produced x86-64 Windows images: every executable and DLL is a
# PE32+ x86-64 image and every object in the project's static libraries is pe-x86-64 code.
# Usage: check-windows-images.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-windows-images.sh BUILD_DIR}
objdump=x86_64-w64-mingw32-objdump

bad=0 images=0 archives=0
while IFS= read -r -d '' image; do
  images=$((images + 1))
  if ! file -b "$image" | grep -q '^PE32+ executable.*x86-64'; then
    echo "not a PE32+ x86-64 image: $image ($(file -b "$image"))" >&2
    bad=1
  fi
done < <(find "$build" \( -name '*.exe' -o -name '*.dll' \) -not -path '*/wineprefix/*' -print0)

while IFS= read -r -d '' archive; do
  archives=$((archives + 1))
  if "$objdump" -f "$archive" | grep 'file format' | grep -vq 'pe-x86-64'; then
    echo "objects other than pe-x86-64 in $archive" >&2
    bad=1
  fi
done < <(find "$build/src" -name '*.a' -print0)

if [ "$images" -eq 0 ]; then
  echo "no Windows images found in $build" >&2
  exit 1
fi
echo "windows images: $images PE32+ x86-64 executables/DLLs, $archives libraries of pe-x86-64 objects"
exit $bad
