// The bytes fscan prints for a path the provider reported, and the form of those bytes that a
// JSON string can hold.
//
// The provider reports UTF-16 text in Windows form. On the native build a name byte that is not
// UTF-8 arrives as U+DC80..U+DCFF and a character Windows refuses as U+F000 + the character;
// the machine's own form turns both back into the name's bytes. Printed bytes are therefore not
// always UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The path printed for a file: directory (ends in '\') followed by name. windowsForm: the
// provider's own text (lone surrogates U+DC80..U+DCFF as their bytes on the native build, every
// other unpaired surrogate in the generalized UTF-8 form); otherwise the machine's own path
// (the native build's drive map read backwards), or the Windows form when no drive maps it.
std::string printedPath(const std::u16string& directory, const std::u16string& name, bool windowsForm);

// printedPath for a stream of files that come directory by directory, as the provider reports
// them: the directory is converted once, when its first file comes (and remembered for the later
// runs of files of the last REMEMBERED_DIRECTORIES directories, which come close together), and
// each file's path is that prefix followed by its printed name. Where the prefix and the name
// would not give the whole path's bytes (a directory without its closing backslash or without a
// native form, a name that is no single plain component), the whole path is converted.
class PathPrinter {
 public:
  static constexpr size_t REMEMBERED_DIRECTORIES = 16;

  explicit PathPrinter(bool windowsForm) : windowsForm_(windowsForm) {}
  // The same bytes as printedPath(directory, name, windowsForm).
  std::string path(const std::u16string& directory, const std::u16string& name);
  // The same bytes into *out, whose storage is reused from row to row. nameBytes, when given,
  // is printedName(name, windowsForm), which the caller has already made.
  void path(std::u16string_view directory, std::u16string_view name, std::string* out,
            const std::string* nameBytes = nullptr);

 private:
  struct Remembered;
  // Makes directory the current one, its prefix found among the remembered ones or made.
  void enter(const std::u16string& directory);
  // The remembered directory that is the first length units of directory, or null.
  const Remembered* rememberedAs(const std::u16string& directory, size_t length) const;
  // Remembers the first length units of directory with prefix, in place of the oldest.
  void remember(const std::u16string& directory, size_t length, const std::string& prefix);
  // The length of directory's parent (up to its backslash) when the machine's form is printed
  // and the last name is one plain component, its printed bytes then in nameScratch_; else 0.
  size_t parentLength(const std::u16string& directory);
  // The directory's printed form with its separator, or "" when paths below it must be
  // converted whole.
  std::string prefixOf(const std::u16string& directory) const;
  // Whether prefix + printed name is the whole path's printed form for this name.
  bool joins(std::u16string_view name) const;

  bool windowsForm_;
  bool known_ = false;        // whether directory_ has been entered
  std::u16string directory_;  // the current directory
  std::string prefix_;        // its printed form with a trailing separator; empty: print whole paths
  std::string nameScratch_;   // a name's printed bytes, when the caller gives none
  std::u16string lastName_;   // the last name of a directory being entered
  // The last directories seen with their prefix_, oldest replaced first.
  struct Remembered {
    std::u16string directory;
    std::string prefix;
  };
  std::vector<Remembered> remembered_;
  size_t nextRemembered_ = 0;
};

// The name alone, in the same form as printedPath gives it.
std::string printedName(const std::u16string& name, bool windowsForm);
// The same into *out, whose storage is reused from name to name.
void printedName(std::u16string_view name, bool windowsForm, std::string* out);

// UTF-16 to UTF-8 that keeps every unit: U+DC80..U+DCFF become their bytes when surrogateBytes
// is set; any other unpaired surrogate is written as its generalized UTF-8 form (three bytes).
std::string wideToBytes(const std::u16string& text, bool surrogateBytes);
// The same into *out, whose storage is reused from text to text.
void wideToBytes(std::u16string_view text, bool surrogateBytes, std::string* out);

// Whether bytes are well-formed UTF-8 (shortest forms of scalar values only).
bool isUtf8(const std::string& bytes);

// bytes when they are UTF-8, else bytes with every byte that is not part of a well-formed
// sequence replaced by U+FFFD (for display; the exact bytes go in hexBytes).
std::string displayUtf8(const std::string& bytes);

// Lower-case hexadecimal digits of every byte, two per byte.
std::string hexBytes(const std::string& bytes);
