// UTF-16 <-> UTF-8 conversion that never loses a byte: bytes that are not UTF-8 travel through
// UTF-16 as lone surrogates U+DC80..U+DCFF and come back as the same bytes.
#pragma once

#include <string>

// How file names that Windows form cannot hold are carried.
enum class Utf8NameMapping {
  None,  // plain text: every character as itself
  Name   // one path component: a character a Windows name cannot hold (controls 1..31 and
         // \ * ? : " < > |) is carried as U+F000 plus the character (a backslash is U+F05C), and
         // the UTF-8 form of such a stand-in itself is carried as escaped bytes so that it still
         // maps back exactly. (Plain text of such a path turns the escaped bytes back into the
         // stand-in's UTF-8, which then reads as the refused character inside the name: only the
         // wide form names that rare file exactly.)
};

// UTF-8 (possibly damaged) to UTF-16. Never fails: each byte that does not start a valid,
// shortest-form sequence of a scalar value becomes U+DC00 + byte.
std::u16string utf8ToUtf16(const std::string& bytes, Utf8NameMapping mapping);

// UTF-16 to UTF-8, turning U+DC80..U+DCFF back into their bytes (and U+F05C into a backslash with
// the Name mapping). False (out unchanged) for any other unpaired surrogate, which no byte
// sequence stands for.
bool utf16ToUtf8(const std::u16string& text, Utf8NameMapping mapping, std::string* out);
