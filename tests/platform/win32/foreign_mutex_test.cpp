// The Windows build's kernel mutex beside one of the same name that another account created
// first (here: a mutex whose owner is Everyone, which Wine lets a test make): that mutex could be
// held by its creator for ever, so it is refused, and the waits fail with the refusal's trace.
#include <gtest/gtest.h>
#include <windows.h>
// sddl.h needs the declarations of windows.h before it.
#include <sddl.h>

#include <memory>
#include <string>

#include "host/standin/cclog/host_logger.h"
#include "platform/mutex.h"
#include "platform/test_files.h"

namespace {

TEST(ForeignMutex, AMutexAnotherAccountCreatedFirstIsRefused) {
  std::string name = "Global\\" + uniqueName("fs-foreign");
  std::wstring wideName(name.begin(), name.end());
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, FALSE};
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:WDD:(A;;GA;;;WD)", SDDL_REVISION_1,
                                                            &attributes.lpSecurityDescriptor, nullptr))
    GTEST_SKIP() << "no descriptor with another owner can be made here";
  HANDLE theirs = CreateMutexW(&attributes, FALSE, wideName.c_str());
  LocalFree(attributes.lpSecurityDescriptor);
  if (theirs == nullptr) GTEST_SKIP() << "the system does not let this test make another account's mutex";
  std::u16string name16(name.begin(), name.end());
  std::unique_ptr<AbstractMutex> mutex(createMutex(name16.c_str()));
  ASSERT_NE(mutex, nullptr);
  HostLogCapture log;
  EXPECT_EQ(mutex->wait(0), SYNC_WAIT_FAILED);
  EXPECT_NE(
      log.text().find("Win32Mutex::wait() - cannot use the lock '" + name + "': it is owned by another user"),
      std::string::npos)
      << log.text();
  // A mutex of the caller's own is used as ever.
  std::u16string own16 = name16 + u"-own";
  std::unique_ptr<AbstractMutex> own(createMutex(own16.c_str()));
  EXPECT_EQ(own->wait(0), SYNC_WAIT_OK);
  EXPECT_NE(own->release(), 0);
  CloseHandle(theirs);
}

}  // namespace
