// Marks what the stand-in host's logger library exports besides the host's own logger: the
// controls a host of this project uses (level, output, capture, listener). Set by the build:
// exported while the library compiles, imported by its users on Windows, empty natively.
#pragma once

#ifndef FS_HOSTLOG_API
#define FS_HOSTLOG_API
#endif
