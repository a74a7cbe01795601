// Texts in fscan's JSON.
#include "json_text.h"

#include "path_text.h"

void setJsonText(nlohmann::ordered_json* object, const char* key, const std::string& text) {
  // Valid text gets no "_bytes" member, so that member's presence marks an altered display form.
  if (isUtf8(text)) {
    (*object)[key] = text;
    return;
  }
  (*object)[key] = displayUtf8(text);
  (*object)[std::string(key) + "_bytes"] = hexBytes(text);
}
