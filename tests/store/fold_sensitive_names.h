// File names whose letters some locale folds and the C locale does not: accented Latin letters,
// the Kelvin sign (lower case k in a UTF-8 locale), dotted capital I (lower case i there), long s
// (upper case S there), Greek sigma and full-width letters, beside ASCII names in both cases.
#pragma once

#include <string>

inline const std::u16string* foldSensitiveNames(size_t* count) {
  static const std::u16string names[] = {
      u"k.txt",
      u"K.TXT",
      u"\u212A.txt",
      u"m.txt",
      u"\u00E9t\u00E9.dll",
      u"\u00C9T\u00C9.DLL",
      u"\u0130.sys",
      u"i.sys",
      u"I.SYS",
      u"\u017F.ini",
      u"s.ini",
      u"S.INI",
      u"\u03C3.log",
      u"\u03A3.LOG",
      u"\uFF41.exe",
      u"\uFF21.EXE",
      u"plain.txt",
      u"PLAIN.TXT",
      u"a.txt",
      u"longer-name.txt",
  };
  *count = sizeof(names) / sizeof(names[0]);
  return names;
}

// The ASCII letters of text in the other case.
inline std::u16string swapAsciiCase(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z')
      c = char16_t(c - 32);
    else if (c >= u'A' && c <= u'Z')
      c = char16_t(c + 32);
  }
  return text;
}
