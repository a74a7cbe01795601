// A cache directory's own access rights and the administrator check, through the platform
// seam (Windows: an access list of the user and BUILTIN\Administrators, the token access check
// with the service-database lock as fallback; native build: owner-only mode 0700, and the
// superuser as the administrator).
#pragma once

#include <cstdint>

// FILE_ALL_ACCESS, the rights the provider gives the user and the administrators.
constexpr uint32_t FS_FULL_ACCESS = 0x1F01FF;

// Gives directory a new access list made of these entries alone: userRights for the account
// userName (everyone when null) and administratorsRights for BUILTIN\Administrators; entries
// are inherited by sub-directories, and by files too when inheritByFiles is set.
// False, applying nothing, when directory is null, both rights are 0, the user's account is not
// found or the list cannot be applied. The platform applies full control to both entries, with
// inheritance by sub-directories only; any other combination of rights or inheritance (such as
// administrators alone) cannot be expressed through it and answers false without a change.
bool setDirectoryAccess(const char16_t* directory, uint32_t administratorsRights, uint32_t userRights,
                        bool inheritByFiles, const char16_t* userName);

// Whether the calling user is an administrator (Windows: member of BUILTIN\Administrators by
// the token check, or able to lock the service database; native build: the superuser).
bool isAdministrator();
