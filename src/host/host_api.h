// Marks what the host's service library exports to the modules that use it (the provider, the
// command-line host, the tests). The build defines FS_HOST_API for each side: exported while the
// service library itself is compiled, imported by the modules that link it (Windows DLLs); empty
// where the shared object exports every symbol anyway.
#pragma once

#ifndef FS_HOST_API
#define FS_HOST_API
#endif
