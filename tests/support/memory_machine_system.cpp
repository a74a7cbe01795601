// The in-memory machine's clock, accounts, folders, WOW64 answers, thread-local slots and text.
#include "platform/utf8_text.h"
#include "support/memory_machine.h"

namespace {
// Compares account names with only a to z folded to upper case: "Bob" equals "BOB", but accented
// letters must match exactly.
bool sameAccount(const std::u16string& a, const std::u16string& b) {
  // Equal lengths are settled first, so the loop can index both strings with one counter.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = char16_t(x - u'a' + u'A');
    if (y >= u'a' && y <= u'z') y = char16_t(y - u'a' + u'A');
    if (x != y) return false;
  }
  return true;
}
}  // namespace

void MemoryMachine::setClock(int64_t seconds, uint32_t tick) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  baseSeconds_ = seconds;
  baseTick_ = tick;
  // Time starts again from the new base, while the totals behind sleptMs and sleepCalls are kept.
  elapsedMs_ = 0;
}

void MemoryMachine::advanceMs(uint64_t milliseconds) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Moves the clock without counting as sleep, unlike sleepMs.
  elapsedMs_ += milliseconds;
}

void MemoryMachine::setTickStep(uint32_t step) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  tickStep_ = step;
}

uint64_t MemoryMachine::sleptMs() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return sleptMs_;
}

unsigned MemoryMachine::sleepCalls() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return sleepCalls_;
}

int64_t MemoryMachine::calendarSeconds() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The calendar and the tick count share elapsedMs_, so they advance together. Part seconds are
  // dropped: a base of 100 with 1999 ms elapsed gives 101.
  return baseSeconds_ + static_cast<int64_t>(elapsedMs_ / 1000);
}

uint32_t MemoryMachine::tickCount() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // For example, a base of 0xFFFFFFF0 with 32 ms elapsed reads 0x10, so callers must compare ticks
  // by unsigned difference.
  uint32_t now = static_cast<uint32_t>(baseTick_ + elapsedMs_);  // wraps as GetTickCount does
  // The step is added after the reading is taken: with a step of 5, two readings in a row differ
  // by 5. A loop that polls for a timeout can thus finish without sleeping, and the calendar moves
  // along with it.
  elapsedMs_ += tickStep_;
  return now;
}

void MemoryMachine::sleepMs(uint32_t milliseconds) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  elapsedMs_ += milliseconds;
  sleptMs_ += milliseconds;
  ++sleepCalls_;
}

void MemoryMachine::setUserName(const char16_t* name) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // A null name makes currentUserName fail, which differs from having a user whose name is empty.
  haveUser_ = name != nullptr;
  userName_ = name ? name : u"";
  // The current user is made a known account too, so lookupAccount accepts it; accounts added
  // earlier stay.
  if (name) addAccount(name);
}

void MemoryMachine::addAccount(const char16_t* name) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Names that differ only in ASCII case count as one account, and the first spelling is kept. A
  // null or empty name fails the lookup, so the null test here is what keeps null out of
  // push_back.
  if (name && !lookupAccount(name)) accounts_.push_back(name);
}

void MemoryMachine::setAdministrator(bool administrator) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  administrator_ = administrator;
}

bool MemoryMachine::currentUserName(std::u16string* name) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!haveUser_ || !name) return false;
  *name = userName_;
  return true;
}

bool MemoryMachine::lookupAccount(const char16_t* name) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!name || !*name) return false;
  for (const std::u16string& account : accounts_)
    if (sameAccount(account, name)) return true;
  return false;
}

bool MemoryMachine::applyDirectoryAccess(const char16_t* directory, const char16_t* userName) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (isReal(directory)) return systemPlatform().applyDirectoryAccess(directory, userName);
  FsFileStatus status;
  if (!directory || !fileStatus(directory, &status) || !(status.mode & 0x4000)) return false;
  // A null userName is allowed and needs no account, but a name that is given must be known before
  // a grant is recorded.
  if (userName && !lookupAccount(userName)) return false;
  std::u16string full;
  char16_t buffer[FS_MAX_PATH];
  full = fullPath(directory, buffer, FS_MAX_PATH) ? buffer : directory;
  // A null userName is recorded as an empty string here, whereas createPrivateDirectory records
  // the current user. Repeated calls add further entries; none is merged.
  grants_.emplace_back(full, userName ? userName : u"");
  return true;
}

bool MemoryMachine::isAdministrator() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return administrator_;
}

std::vector<std::pair<std::u16string, std::u16string>> MemoryMachine::accessGrants() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return grants_;
}

void MemoryMachine::setFolder(int csidl, const char16_t* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (path) {
    // Only the low byte is the key, here and in folderPath: 0x8005 and 0x05 reach the same folder.
    folders_[csidl & 0xFF] = path;
  } else {
    folders_.erase(csidl & 0xFF);
  }
}

void MemoryMachine::setWindowsDirectory(const char16_t* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // An empty string stands for no directory, so windowsDirectory fails after a null or an empty
  // path.
  windowsDir_ = path ? path : u"";
}

void MemoryMachine::setSystemDirectory(const char16_t* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  systemDir_ = path ? path : u"";
}

bool MemoryMachine::folderPath(int csidl, std::u16string* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto folder = folders_.find(csidl & 0xFF);
  if (folder == folders_.end() || !path) return false;
  *path = folder->second;
  return true;
}

bool MemoryMachine::windowsDirectory(std::u16string* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (windowsDir_.empty() || !path) return false;
  *path = windowsDir_;
  return true;
}

bool MemoryMachine::systemDirectory(std::u16string* path) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (systemDir_.empty() || !path) return false;
  *path = systemDir_;
  return true;
}

// Sets the whole WOW64 state at once, clearing errors from setWow64Errors and making the disable
// function available again; call it before the narrower setters, or it undoes them.
void MemoryMachine::setWow64(bool queryAvailable, bool wow64, bool disableSucceeds) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  wow64Available_ = queryAvailable;
  wow64_ = wow64;
  disableAvailable_ = true;
  wow64QueryError_ = 0;
  disableError_ = disableSucceeds ? 0 : 5;
}

void MemoryMachine::setWow64Functions(bool queryAvailable, bool disableAvailable) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  wow64Available_ = queryAvailable;
  // The answer and the error codes are left alone, so they take effect again once the functions
  // are available.
  disableAvailable_ = disableAvailable;
}

void MemoryMachine::setWow64Errors(uint32_t queryError, uint32_t disableError) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  wow64QueryError_ = queryError;
  disableError_ = disableError;
}

FsWow64Functions MemoryMachine::wow64Functions() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  FsWow64Functions functions;
  functions.isWow64Process = wow64Available_;
  functions.disableRedirection = disableAvailable_;
  return functions;
}

bool MemoryMachine::isWow64Process(bool* wow64, uint32_t* error) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Cleared first, so that false with error 0 means the function is unavailable or wow64 was null,
  // and false with another value means the query itself failed.
  if (error) *error = 0;
  if (!wow64Available_ || !wow64) return false;
  if (wow64QueryError_ != 0) {
    if (error) *error = wow64QueryError_;
    return false;
  }
  *wow64 = wow64_;
  return true;
}

bool MemoryMachine::disableWow64Redirection(uint32_t* error) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (error) *error = 0;
  if (!disableAvailable_) return false;
  // Counts attempts that fail as well as those that succeed, but not calls made while the function
  // is unavailable.
  ++disableCalls_;
  if (disableError_ == 0) return true;
  if (error) *error = disableError_;
  return false;
}

unsigned MemoryMachine::disableRedirectionCalls() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return disableCalls_;
}

// Slots are the real platform's (they must be per thread); the machine counts them and can
// pretend that none is left.
int MemoryMachine::tlsAlloc() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (tlsExhausted_) return -1;
  int slot = systemPlatform().tlsAlloc();
  // Remembered so that tlsFree can tell the machine's own slots from others.
  if (slot >= 0) tlsSlots_.insert(slot);
  return slot;
}

void* MemoryMachine::tlsGet(int slot) {
  // Needs no lock, as it touches none of the machine's own state.
  return systemPlatform().tlsGet(slot);
}

bool MemoryMachine::tlsSet(int slot, void* value) {
  return systemPlatform().tlsSet(slot, value);
}

void MemoryMachine::tlsFree(int slot) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Only a slot handed out by tlsAlloc and not yet freed reaches the real platform; a second free
  // of it does nothing.
  if (tlsSlots_.erase(slot)) systemPlatform().tlsFree(slot);
}

void MemoryMachine::setTlsExhausted(bool exhausted) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  tlsExhausted_ = exhausted;
}

unsigned MemoryMachine::tlsSlotsInUse() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return static_cast<unsigned>(tlsSlots_.size());
}

bool MemoryMachine::toNarrow(const char16_t* wide, std::string* narrow) {
  return wide && narrow && utf16ToUtf8(wide, Utf8NameMapping::None, narrow);
}

bool MemoryMachine::toWide(const char* narrow, std::u16string* wide) {
  if (!narrow || !wide) return false;
  *wide = utf8ToUtf16(narrow, Utf8NameMapping::None);
  return true;
}
