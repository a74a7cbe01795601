// Marks the declarations of the host's services (the logger, memory blocks, throttle, String and
// configuration keys), which the host's libraries export and the plug-in imports by name. The
// build defines FS_HOST_API: on Windows __declspec(dllimport) for the modules that use the
// services; empty while the stand-in host's libraries compile them (their export lists come from
// host/abi/host_names.table) and on the native build, where shared objects export every symbol.
#pragma once

#ifndef FS_HOST_API
#define FS_HOST_API
#endif
