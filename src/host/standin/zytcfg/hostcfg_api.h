// Marks what the stand-in host's configuration-key library exports besides ZytCfg::getKey: how a
// host of this project sets keys. Set by the build: exported while the library compiles,
// imported by its users on Windows, empty natively.
#pragma once

#ifndef FS_HOSTCFG_API
#define FS_HOSTCFG_API
#endif
