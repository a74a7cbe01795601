// Random path specifications, built from the pieces the syntax gives meaning to, through the
// resolver: whatever the text, the outputs keep their invariants and nothing reads or writes
// outside a buffer (the native build runs this under AddressSanitizer).
#include <gtest/gtest.h>

#include <random>

#include "base/text_basic.h"
#include "base/text_compare.h"
#include "machine_fixture.h"
#include "paths/path_lists.h"

namespace {

// Feeds random texts, glued together from syntax pieces, to the path resolver and to the token
// expander, then checks properties that must hold for whatever text came up. The first test
// resolves small batches against one set of drives and inspects the output lists; the second gives
// the expander a buffer with guard units behind it. Both use fixed seeds, so a failing sequence
// can be replayed with the same build.
class ResolverRandomTest : public MachineTest {};

// Takes the generator by reference so that successive calls continue one sequence. Whole pieces
// are appended until the target is reached, so the text can overshoot: the longest pieces have 15
// units, and a target of 20 can end at 34. A target of 0 gives an empty text.
std::u16string randomSpec(std::mt19937& random) {
  static const char16_t* const pieces[] = {u"C:",
                                           u"d:",
                                           u"?:",
                                           u"*:",
                                           u"$local:",
                                           u"$ALL::",
                                           u"$remote::",
                                           u"$other:",
                                           u"$x::",
                                           u"%",
                                           u"%%",
                                           u"%CSIDL_WINDOWS%",
                                           u"CSIDL_SYSTEM",
                                           u"\\",
                                           u"\\\\",
                                           u"..",
                                           u".",
                                           u"*",
                                           u"?",
                                           u"a",
                                           u"name",
                                           u":",
                                           u"::",
                                           u"/",
                                           u"N:\\",
                                           u"\x00e9",
                                           u"\xd800",
                                           u"$",
                                           u" ",
                                           u"long-name-part-"};
  // Derived from the array, so a new piece joins the draw without further edits, but it also
  // shifts every later random text.
  const size_t pieceCount = sizeof(pieces) / sizeof(pieces[0]);
  std::u16string spec;
  // Mostly short texts, some near and past the path limit.
  size_t target = random() % 4 == 0 ? 240 + random() % 40 : random() % 24;
  while (spec.size() < target) spec += pieces[random() % pieceCount];
  return spec;
}

TEST_F(ResolverRandomTest, OutputsKeepTheirInvariants) {
  std::mt19937 random(20261222);
  DriveList drives = allDrives();
  // Built once before the loop and passed to every round, so rounds differ in their specifications
  // and mask, not in the drives or kept paths.
  PathList keptPaths;
  buildPathList(drives, keptPaths);
  size_t resolvedCount = 0, unresolvedCount = 0;
  for (int round = 0; round < 3000; ++round) {
    PathList specs;
    size_t count = 1 + random() % 3;
    for (size_t i = 0; i < count; ++i)
      specs.push_back(PathItem(randomSpec(random).c_str(), random() % 2 == 0));
    ResolvedPathList roots, resolved, excluded, unresolved;
    uint32_t masks[] = {2, 4, 25, 31};
    PathHelper().pathResolver(specs, drives, keptPaths, {}, roots, resolved, excluded, unresolved,
                              masks[random() % 4]);
    ASSERT_TRUE(excluded.empty());
    for (const ResolvedPathList* list : {&roots, &resolved}) {
      for (const ResolvedPath& r : *list) {
        // The null checks come first because building a string from a null pointer is undefined.
        ASSERT_NE(nullptr, r.path.text());
        ASSERT_NE(nullptr, r.drive.drive());
        std::u16string text = r.path.text();
        // Strictly less, which leaves room for the terminator in a buffer of FS_MAX_PATH units.
        ASSERT_LT(text.size(), FS_MAX_PATH);
        // Every path lies on the drive it is given with.
        ASSERT_EQ(0, compareN(text.c_str(), r.drive.drive(), 2, false)) << narrow(text);
        ASSERT_NE(0u, r.drive.type);
      }
    }
    for (const ResolvedPath& r : roots) {
      std::u16string text = r.path.text();
      // A root is a fixed directory: no wildcard after its drive.
      ASSERT_EQ(std::u16string::npos, text.find_first_of(u"*?", 2)) << narrow(text);
    }
    // The totals span all rounds. The checks inside the loops pass trivially on empty lists, so
    // without the minimums at the end a resolver that returned nothing would go unnoticed.
    resolvedCount += resolved.size();
    unresolvedCount += unresolved.size();
    // An unresolved entry still carries a path text, but its drive stays null.
    for (const ResolvedPath& r : unresolved) {
      ASSERT_NE(nullptr, r.path.text());
      ASSERT_LT(textLength(r.path.text()), FS_MAX_PATH);
      ASSERT_EQ(nullptr, r.drive.drive());
    }
  }
  // The texts reach every branch, not just the failures.
  EXPECT_GT(resolvedCount, 300u);
  EXPECT_GT(unresolvedCount, 30u);
}

TEST_F(ResolverRandomTest, ExpandTokensNeverPassesItsLimit) {
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::u16string spec = randomSpec(random);
    size_t limit = 1 + random() % 300;
    // Four guard units follow the permitted range: with a limit of 10 the buffer has 14 units, and
    // indexes 10 to 13 must still hold '#'.
    std::vector<char16_t> out(limit + 4, u'#');
    int result = PathHelper::expandTokens(spec.c_str(), out.data(), limit);
    ASSERT_TRUE(result == 0 || result == -1 || result == -2);
    for (size_t i = limit; i < out.size(); ++i) ASSERT_EQ(u'#', out[i]);
    // The buffer started full of '#', so a length below the limit proves that a terminator was
    // written within it.
    size_t length = textLength(out.data());
    ASSERT_LT(length, limit);
    // Both error codes must leave an empty text, not a partly expanded one.
    if (result != 0) {
      ASSERT_EQ(0u, length);
    }
  }
}

}  // namespace
