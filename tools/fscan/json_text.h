// Texts in fscan's JSON: JSON must be UTF-8, a path need not be.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// Sets member key of object to text; when text is not UTF-8, the member holds its display form
// (U+FFFD for each byte that is not part of a valid sequence) and key + "_bytes" its exact
// bytes in lower-case hex, so that the name can be restored.
void setJsonText(nlohmann::ordered_json* object, const char* key, const std::string& text);
