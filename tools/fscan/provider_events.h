// The messages of the provider's log that fscan acts on, recognised by their formats: the formats
// of host/log_messages.h and host/failure_messages.h, compared as text (the plug-in holds its own
// copies), never by the wording of what a message says.
#pragma once

enum class ProviderEvent {
  None,                   // no message fscan acts on
  ScanningDirectory,      // FS_MSG_SCANNING_DIRECTORY
  RootFromCache,          // FS_MSG_ROOT_FROM_CACHE
  RootBuiltAt,            // FS_MSG_ROOT_BUILT_AT
  RootScanned,            // FS_MSG_ROOT_SCANNED
  RootTimedOut,           // FS_MSG_ROOT_TIMED_OUT
  RootAccessFailed,       // FS_MSG_ROOT_ACCESS_FAILED
  BuildSummaryInstant,    // FS_MSG_BUILD_SUMMARY_INSTANT
  BuildSummary,           // FS_MSG_BUILD_SUMMARY
  UnlistedDirectories,    // FS_MSG_UNLISTED_DIRECTORIES
  UnlistedDirectory,      // FS_MSG_UNLISTED_DIRECTORY
  LongPaths,              // FS_MSG_LONG_PATHS
  LongPath,               // FS_MSG_LONG_PATH
  UncheckedFiles,         // FS_MSG_UNCHECKED_FILES
  UncheckedFile,          // FS_MSG_UNCHECKED_FILE
  CacheLockTimedOut,      // FS_MSG_CACHE_LOCK_TIMED_OUT
  MutexRefused,           // FS_MSG_MUTEX_REFUSED
  CacheFolderRefused,     // FS_MSG_CACHE_FOLDER_REFUSED
  ShutdownFolderRefused,  // FS_MSG_SHUTDOWN_FOLDER_REFUSED
  SpecTokensDropped,      // FS_MSG_SPEC_TOKENS_DROPPED
  SpecDevicePath,         // FS_MSG_SPEC_DEVICE_PATH
  IncludeNotServed,       // FS_MSG_INCLUDE_NOT_SERVED
  RootNotEntered,         // FS_MSG_ROOT_NOT_ENTERED
};

// The event written with format (null: None).
ProviderEvent providerEventOf(const char* format);

// Whether format is one of the provider's failure messages (FS_FAILURE_MESSAGES).
bool isProviderFailure(const char* format);

// Whether format is the failure that closes a failed query (FS_MSG_CREATE_CACHE_FAILED): the
// engine's own failure message before it says more.
bool isClosingFailure(const char* format);

// Whether format is one of the criteria parser's diagnostics: it begins with the name of the
// class that writes them (FS_MSG_SYNTAX_ANALYZER_PREFIX, FS_MSG_SYNTAX_TREE_PREFIX).
bool isCriteriaDiagnostic(const char* format);
