// Drives of the POSIX layer: the mapped letters, and each root's media type and file-system
// name taken from statfs (and, for FUSE, the mount table's subtype).
//
// The file-system names are what a user of this build writes in a file-system list; FAT volumes
// are named "FAT32" so that the FAT rules apply to them:
//
//   statfs magic                     name        media type
//   ext2/ext3/ext4 (one magic)       "EXT4"      fixed
//   btrfs / xfs / zfs / f2fs         "BTRFS" ... fixed
//   msdos/vfat                       "FAT32"     fixed
//   exfat                            "exFAT"     fixed
//   ntfs (ntfs3 and the old driver)  "NTFS"      fixed
//   overlay / squashfs               "OVERLAY" / "SQUASHFS"  fixed
//   tmpfs / ramfs                    "TMPFS" / "RAMFS"       RAM disk
//   iso9660 / udf                    "CDFS" / "UDF"          optical
//   nfs                              "NFS"       remote
//   smb / cifs / smb2                "CIFS"      remote
//   fuse                             "FUSE"      remote for network subtypes (sshfs, rclone, s3fs,
//                                                 gcsfuse, davfs), fixed otherwise (fuseblk ...)
//   anything else                    no name ("Unknown" to the drive list), fixed
#include <sys/statfs.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/posix/posix_drive_map.h"
#include "platform/system_platform.h"

namespace {

struct VolumeKind {
  unsigned long magic;
  const char16_t* name;
  FsDriveType type;
};

const VolumeKind VOLUME_KINDS[] = {
    {0xEF53, u"EXT4", FS_DRIVE_FIXED},         {0x9123683E, u"BTRFS", FS_DRIVE_FIXED},
    {0x58465342, u"XFS", FS_DRIVE_FIXED},      {0x2FC12FC1, u"ZFS", FS_DRIVE_FIXED},
    {0xF2F52010, u"F2FS", FS_DRIVE_FIXED},     {0x4D44, u"FAT32", FS_DRIVE_FIXED},
    {0x2011BAB0, u"exFAT", FS_DRIVE_FIXED},    {0x5346544E, u"NTFS", FS_DRIVE_FIXED},
    {0x7366746E, u"NTFS", FS_DRIVE_FIXED},     {0x794C7630, u"OVERLAY", FS_DRIVE_FIXED},
    {0x73717368, u"SQUASHFS", FS_DRIVE_FIXED}, {0x01021994, u"TMPFS", FS_DRIVE_RAMDISK},
    {0x858458F6, u"RAMFS", FS_DRIVE_RAMDISK},  {0x9660, u"CDFS", FS_DRIVE_CDROM},
    {0x15013346, u"UDF", FS_DRIVE_CDROM},      {0x6969, u"NFS", FS_DRIVE_REMOTE},
    {0x517B, u"CIFS", FS_DRIVE_REMOTE},        {0xFF534D42, u"CIFS", FS_DRIVE_REMOTE},
    {0xFE534D42, u"CIFS", FS_DRIVE_REMOTE},    {0x65735546, u"FUSE", FS_DRIVE_FIXED},
};

constexpr unsigned long FUSE_MAGIC = 0x65735546;

// The root directory of a drive root text; false when it is no mapped drive.
bool rootDirectory(const char16_t* root, std::string* directory) {
  char16_t letter = root ? driveLetterOfRoot(root) : 0;
  return letter && windowsToNativePath(std::u16string(1, letter) + u":\\", directory);
}

// The mount table's type of the mount that holds path ("fuse.sshfs"); empty when unknown.
std::string mountType(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return std::string();
  FILE* mounts = std::fopen("/proc/self/mounts", "r");
  if (!mounts) return std::string();
  std::string best, bestType;
  char device[512], point[PATH_MAX], type[128];
  while (std::fscanf(mounts, "%511s %4095s %127s %*[^\n]", device, point, type) == 3) {
    size_t n = std::strlen(point);
    bool holds = std::strcmp(point, "/") == 0 ||
                 (std::strncmp(resolved, point, n) == 0 && (resolved[n] == 0 || resolved[n] == '/'));
    if (holds && n >= best.size()) {
      best = point;
      bestType = type;
    }
  }
  std::fclose(mounts);
  return bestType;
}

bool isNetworkFuse(const std::string& type) {
  static const char* const NETWORK[] = {"fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.gcsfuse",
                                        "fuse.davfs"};
  for (const char* name : NETWORK)
    if (type == name) return true;
  return false;
}

const VolumeKind* kindOf(unsigned long magic) {
  for (const VolumeKind& kind : VOLUME_KINDS)
    if (kind.magic == magic) return &kind;
  return nullptr;
}

}  // namespace

std::vector<std::u16string> SystemPlatform::logicalDriveRoots() {
  std::vector<std::u16string> roots;
  for (char16_t letter : mappedDriveLetters()) roots.push_back(std::u16string(1, letter) + u":\\");
  return roots;
}

FsDriveType SystemPlatform::driveType(const char16_t* root) {
  std::string directory;
  struct statfs facts;
  if (!rootDirectory(root, &directory) || statfs(directory.c_str(), &facts) != 0) return FS_DRIVE_NO_ROOT_DIR;
  unsigned long magic = static_cast<unsigned long>(facts.f_type) & 0xFFFFFFFFUL;
  if (magic == FUSE_MAGIC) return isNetworkFuse(mountType(directory)) ? FS_DRIVE_REMOTE : FS_DRIVE_FIXED;
  const VolumeKind* kind = kindOf(magic);
  return kind ? kind->type : FS_DRIVE_FIXED;
}

bool SystemPlatform::volumeFileSystem(const char16_t* root, std::u16string* name) {
  std::string directory;
  struct statfs facts;
  if (!rootDirectory(root, &directory) || statfs(directory.c_str(), &facts) != 0) return false;
  const VolumeKind* kind = kindOf(static_cast<unsigned long>(facts.f_type) & 0xFFFFFFFFUL);
  if (!kind) return false;
  *name = kind->name;
  return true;
}
