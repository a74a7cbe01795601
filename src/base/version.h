// The version of this build: one text for every image, so that fscan --version, the provider's
// log and the Windows version resources always agree.
#pragma once

// "MAJOR.MINOR.PATCH" as the build names it (CMake's project version).
const char* fsVersionText();
