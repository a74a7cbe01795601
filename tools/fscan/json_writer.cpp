// The JSON formats: one array of file objects, or JSON Lines (one object per line), each object
// written by nlohmann-json.
#include <nlohmann/json.hpp>
#include <string>

#include "json_text.h"
#include "result_writer.h"
#include "writers.h"

namespace {

nlohmann::ordered_json fileObject(const PrintedRow& r, bool withChecksums) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  setJsonText(&object, "path", r.path);
  setJsonText(&object, "name", r.name);
  object["size"] = r.size;
  object["mode"] = r.mode;
  if (withChecksums) {
    object["md5"] = r.md5;
    object["crc32"] = r.crc32;
    object["q32"] = r.q32;
  }
  return object;
}

class JsonWriter : public ResultWriter {
 public:
  JsonWriter(bool withChecksums, bool documentForm, OutputSink& out)
      : checksums_(withChecksums), document_(documentForm), out_(out) {}

  void begin() override {
    if (document_) out_.write("[", 1);
  }

  void row(const PrintedRow& r) override {
    // Every text is UTF-8 by now; replacing stays as a guard against a throw.
    std::string text =
        fileObject(r, checksums_).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (document_) out_.write(first_ ? "\n  " : ",\n  ");
    out_.write(text);
    if (!document_) out_.write("\n", 1);
    first_ = false;
  }

  void end() override {
    if (document_) out_.write(first_ ? "]\n" : "\n]\n");
  }

 private:
  bool checksums_;
  bool document_;
  OutputSink& out_;
  bool first_ = true;
};

}  // namespace

std::unique_ptr<ResultWriter> makeJsonWriter(bool withChecksums, bool documentForm, OutputSink& out) {
  return std::unique_ptr<ResultWriter>(new JsonWriter(withChecksums, documentForm, out));
}
