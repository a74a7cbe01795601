// The direct walk over a directory that is swapped after its parent's listing described it and
// before the walk opens it (the in-memory machine swaps it right after the parent is listed): a
// junction, another directory, a file or nothing in its place. What now stands under the name is
// never walked through; a directory that changed is told as one that could not be listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/standin/cclog/host_logger.h"
#include "walk_fixture.h"

namespace {

using Paths = std::vector<std::u16string>;

class SwappedDirectoryTest : public WalkTest {
 protected:
  SwappedDirectoryTest() {
    EXPECT_TRUE(machine_.addFile(u"N:\\share\\top.txt", 1));
    EXPECT_TRUE(machine_.addFile(u"N:\\share\\sub\\inside.txt", 2));
    EXPECT_TRUE(machine_.addFile(u"N:\\share\\note.txt", 3));
    EXPECT_TRUE(machine_.addFile(u"N:\\secret\\outside.txt", 4));
    EXPECT_TRUE(machine_.addFile(u"N:\\secret\\deeper\\outside2.txt", 5));
    EXPECT_TRUE(machine_.addJunction(u"N:\\share\\swap", u"N:\\secret"));
  }
};

TEST_F(SwappedDirectoryTest, WhatTakesTheListedDirectorysPlaceIsNeverWalked) {
  struct Case {
    const char* label;
    const char16_t* other;  // exchanged with N:\share\sub once N:\share is listed; null: sub is moved away
    bool changed;           // told as a directory that could not be listed
  } cases[] = {
      {"a junction to a folder outside the tree", u"N:\\share\\swap", true},
      {"a folder outside the tree", u"N:\\secret", true},
      {"a file", u"N:\\share\\note.txt", true},
      {"nothing: the folder was moved away", nullptr, false},
      {"nothing changed", u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    results_.files.clear();
    report_.clear();
    bool exchanged = false;
    machine_.whenListed(u"N:\\share", [this, &c, &exchanged] {
      if (c.other == nullptr) {
        EXPECT_EQ(0, machine_.renameFile(u"N:\\share\\sub", u"N:\\moved"));
      } else if (c.other[0] != 0) {
        exchanged = machine_.exchange(u"N:\\share\\sub", c.other);
        EXPECT_TRUE(exchanged);
      }
    });
    HostLogCapture capture;
    EXPECT_EQ(c.changed ? FS_WALK_FAILED : FS_WALK_DONE, walk(rootOn(u"N:\\share", true), EVERY_FILE));
    Paths reported = results_.paths();
    for (const std::u16string& path : reported)
      EXPECT_EQ(std::u16string::npos, path.find(u"outside")) << narrow(path);
    bool walkedSub = std::count(reported.begin(), reported.end(), u"N:\\share\\sub\\inside.txt") == 1;
    EXPECT_EQ(c.other != nullptr && c.other[0] == 0, walkedSub);
    EXPECT_EQ(c.changed ? 1u : 0u, report_.unlistedDirectories);
    if (c.changed) {
      EXPECT_EQ(Paths{u"N:\\share\\sub"}, report_.unlistedPaths);
      EXPECT_EQ(
          1u, linesContaining(capture.text(), "::fs_scan - 'N:\\share\\sub\\*' is not the directory listed"))
          << capture.text();
    }
    EXPECT_EQ(0u, machine_.openListings());
    EXPECT_EQ(0u, machine_.openDirectories());
    // Back as it was for the next case.
    if (exchanged) {
      EXPECT_TRUE(machine_.exchange(u"N:\\share\\sub", c.other));
    }
    if (c.other == nullptr) {
      EXPECT_EQ(0, machine_.renameFile(u"N:\\moved", u"N:\\share\\sub"));
    }
  }
}

// A junction put in the root's place while the root is looked up is refused as a junction at
// the root is: nothing behind it is walked.
TEST_F(SwappedDirectoryTest, ARootSwappedForAJunctionWhileItIsCheckedIsRefused) {
  ASSERT_TRUE(machine_.addJunction(u"N:\\link", u"N:\\secret"));
  machine_.whenListed(u"N:\\", [this] { EXPECT_TRUE(machine_.exchange(u"N:\\share", u"N:\\link")); });
  HostLogCapture capture;
  EXPECT_EQ(FS_WALK_DONE, walk(rootOn(u"N:\\share", true), EVERY_FILE));
  EXPECT_EQ(Paths{}, results_.paths());
  EXPECT_EQ(1u, linesContaining(capture.text(), "is a symbolic link or is not a directory"))
      << capture.text();
  EXPECT_EQ(0u, machine_.openDirectories());
}

}  // namespace
