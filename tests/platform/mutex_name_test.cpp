// The rule that places a mutex name in a kernel namespace, and what the namespaces mean.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "host/standin/cclog/host_logger.h"
#include "platform/mutex.h"
#include "platform/test_files.h"

namespace {

// Checks the naming rule first as plain string functions against a table, then through real
// mutexes, where a name held on one thread is probed from another. A probe that times out has met
// the held mutex; one that succeeds has found a different or free one. Names the system refuses
// must still yield an object, whose waits then fail and log the error.
struct NameCase {
  const char16_t* name;
  MutexNamespace space;
  const char16_t* kernelName;
};

TEST(MutexName, NamesWithoutANamespaceGoToTheGlobalOne) {
  // The part before the first backslash decides, compared without regard to case. A name
  // containing a backslash passes through unchanged, while one without gets the global prefix:
  // "GlobalX" becomes "Global\GlobalX".
  const NameCase cases[] = {
      {u"Global\\x", MutexNamespace::Global, u"Global\\x"},
      {u"GLOBAL\\x", MutexNamespace::Global, u"GLOBAL\\x"},
      {u"gLoBaL\\", MutexNamespace::Global, u"gLoBaL\\"},
      {u"Local\\x", MutexNamespace::Local, u"Local\\x"},
      {u"LOCAL\\x", MutexNamespace::Local, u"LOCAL\\x"},
      {u"local\\a\\b", MutexNamespace::Local, u"local\\a\\b"},
      {u"Session\\1\\x", MutexNamespace::Other, u"Session\\1\\x"},
      {u"a\\b", MutexNamespace::Other, u"a\\b"},
      {u"trailing\\", MutexNamespace::Other, u"trailing\\"},
      {u"\\", MutexNamespace::Other, u"\\"},
      {u"GlobalX", MutexNamespace::None, u"Global\\GlobalX"},
      {u"Global", MutexNamespace::None, u"Global\\Global"},
      {u"LOCAL/x", MutexNamespace::None, u"Global\\LOCAL/x"},
      {u"C____user1_c_mutex", MutexNamespace::None, u"Global\\C____user1_c_mutex"},
      {u"fsc_dir_t_mutex", MutexNamespace::None, u"Global\\fsc_dir_t_mutex"},
      {u"", MutexNamespace::None, u"Global\\"},
  };
  for (const NameCase& c : cases) {
    std::u16string name(c.name);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    EXPECT_EQ(classifyMutexName(c.name), c.space);
    EXPECT_EQ(mutexKernelName(c.name), c.kernelName);
  }
  // Null is classed like a plain name, yet its kernel name is empty rather than a bare prefix.
  EXPECT_EQ(classifyMutexName(nullptr), MutexNamespace::None);
  EXPECT_EQ(mutexKernelName(nullptr), u"");
  EXPECT_EQ(createMutex(nullptr), nullptr);
}

std::u16string wide(const std::string& text) {
  // Widens char by char, which is right for ASCII names only.
  return std::u16string(text.begin(), text.end());
}

// What wait(0) answers on another thread for a mutex of that name.
int32_t otherThreadWaitZero(const std::u16string& name) {
  int32_t code = 99;
  // A separate thread is needed because a mutex's owner can wait on it again and succeed.
  std::thread([&] {
    std::unique_ptr<AbstractMutex> m(createMutex(name.c_str()));
    code = m->wait(0);
    // Without this the thread would end as owner and leave the mutex abandoned for the next
    // waiter.
    if (code == SYNC_WAIT_OK) m->release();
  }).join();
  return code;
}

TEST(MutexName, APlainNameAndItsGlobalFormAreOneMutex) {
  std::u16string plain = wide(uniqueName("fs-mmfile-ns"));
  std::unique_ptr<AbstractMutex> held(createMutex(plain.c_str()));
  ASSERT_EQ(held->wait(0), SYNC_WAIT_OK);
  EXPECT_EQ(otherThreadWaitZero(u"Global\\" + plain), SYNC_WAIT_TIMEOUT);
  EXPECT_EQ(otherThreadWaitZero(u"Local\\" + plain), SYNC_WAIT_OK);  // another namespace
  EXPECT_EQ(otherThreadWaitZero(plain + u"x"), SYNC_WAIT_OK);
  EXPECT_NE(held->release(), 0);
  // The same probe timed out above, so the release is what lets it in.
  EXPECT_EQ(otherThreadWaitZero(u"Global\\" + plain), SYNC_WAIT_OK);
}

struct BadNameCase {
  const char16_t* name;
  const char* why;
};

// The system refuses these kernel names; the object still exists and its waits fail.
TEST(MutexName, NamesTheSystemRefusesGiveMutexesWhoseWaitsFail) {
  // Classifying looks only at the prefix, so "Local\a\b" counts as Local and is refused only by
  // the system.
  const BadNameCase cases[] = {
      {u"NoSuchSpace\\x", "unknown namespace"},
      {u"Global\\", "empty object name"},
      {u"Local\\a\\b", "backslash in the object name"},
  };
  for (const BadNameCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<AbstractMutex> m(createMutex(c.name));
    ASSERT_NE(m, nullptr);
    HostLogCapture log;
    EXPECT_EQ(m->wait(0), SYNC_WAIT_FAILED);
    EXPECT_EQ(m->wait(), SYNC_WAIT_FAILED);
    // No wait gained ownership, so there is nothing to release.
    EXPECT_EQ(m->release(), 0);
    std::string text = log.text();
    EXPECT_NE(text.find("Win32Mutex::wait(timeout = 0) - mutex failed with error code "), std::string::npos)
        << text;
    EXPECT_NE(text.find("Win32Mutex::wait() - mutex failed with error code "), std::string::npos) << text;
  }
}

}  // namespace
