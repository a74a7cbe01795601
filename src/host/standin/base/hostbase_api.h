// Marks what the stand-in host's base library exports besides the host's own services: what a
// host of this project asks of its throttle. Set by the build: exported while the library
// compiles, imported by its users on Windows, empty natively.
#pragma once

#ifndef FS_HOSTBASE_API
#define FS_HOSTBASE_API
#endif
