// Named mutexes shared by the processes of the users who share them (createMutex says who): the
// lock that serialises processes using one cache directory.
//
// A mutex is owned by a thread and is recursive for its owner, who must release it as often as
// it acquired it. When an owner ends (thread or process) without releasing, the next wait
// acquires the mutex and writes the abandoned-mutex trace.
#pragma once

#include <cstdint>
#include <string>

// Results of AbstractSync::wait.
constexpr int32_t SYNC_WAIT_OK = 0;         // the caller owns the mutex
constexpr int32_t SYNC_WAIT_TIMEOUT = -20;  // the time-out ran out
constexpr int32_t SYNC_WAIT_FAILED = -21;   // the wait failed

// A time-out that never runs out.
constexpr uint32_t SYNC_WAIT_INFINITE = 0xFFFFFFFF;

// A synchronisation object. Virtual operations are declared in their slot order.
class AbstractSync {
 public:
  // Gives up one level of ownership; non-zero on success, 0 when the caller does not own it.
  virtual int release() = 0;
  // Waits at most timeoutMs milliseconds (SYNC_WAIT_INFINITE: without limit) to own the object;
  // SYNC_WAIT_OK, SYNC_WAIT_TIMEOUT or SYNC_WAIT_FAILED (with a trace).
  virtual int32_t wait(uint32_t timeoutMs) = 0;
  // Waits without limit; SYNC_WAIT_OK or SYNC_WAIT_FAILED (with a trace).
  virtual int32_t wait() = 0;
  // Closes the object's handle (an owned mutex is abandoned only when its owner ends).
  virtual ~AbstractSync() {}
};

// A named mutex.
class AbstractMutex : public AbstractSync {};

// A mutex over the kernel mutex of that name, placed in the global namespace unless the name
// already names one (see mutexKernelName). Null when name is null or memory runs out. When the
// system refuses to create the mutex the object is still returned and its waits fail with
// SYNC_WAIT_FAILED. The caller deletes it through the virtual destructor.
//
// Only the users who share a mutex can reach it. lockFolder (Windows form, may be null) is a
// folder that only those users can write, already checked by the caller (the cache gives its own
// cache folder). The native build keeps the mutex's lock file there; without a lock folder it
// keeps it in a folder private to the calling user (root: /run/fscache-mutex; others:
// /tmp/fscache-mutex-<uid>, made 0700 and refused, with a trace, when another user made it), so
// such a mutex is shared by that user's processes alone. The Windows build has no lock files
// and ignores lockFolder: it creates the kernel mutex with an access list of the user and the
// administrators, and refuses one that another user created first.
AbstractMutex* createMutex(const char16_t* name, const char16_t* lockFolder = nullptr);

// The namespace a mutex name names, decided on its upper-cased form.
enum class MutexNamespace {
  Global,  // starts with "GLOBAL\"
  Local,   // starts with "LOCAL\"
  Other,   // holds a backslash anywhere else
  None     // holds no backslash
};

// The namespace of name (None for null).
MutexNamespace classifyMutexName(const char16_t* name);

// The name createMutex gives the system: name unchanged when it names a namespace, otherwise
// "Global\" followed by name. Empty for null.
std::u16string mutexKernelName(const char16_t* name);
