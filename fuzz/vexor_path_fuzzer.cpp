// The Vexor stand-in's attribute paths, as a client sends them with getAttribute and setAttribute. Input:
// three lines, the part id, the path and the value; the path is read, written and read again on the office
// model.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vexor/attribute_path.h"
#include "vexor/model.h"

namespace {

const vexor::Model* office = nullptr;

std::string Line(const std::string& text, std::size_t& at) {
  if (at > text.size()) return std::string();
  const std::size_t end = text.find('\n', at);
  const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  at = end == std::string::npos ? text.size() + 1 : end + 1;
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  office = new vexor::Model(vexor::LoadModelFile(std::string(BRONDEL_SOURCE_DIR) + "/tests/fixtures/vexor/office.xml"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  const std::string partId = Line(input, at);
  const std::string path = Line(input, at);
  const std::string value = at <= input.size() ? input.substr(at) : std::string();

  vexor::Model model = *office;
  std::string read, error;
  vexor::ReadAttribute(model, partId, path, &read, &error);
  const std::string before = vexor::WriteModel(model);
  error.clear();
  const int written = vexor::WriteAttribute(model, partId, path, value, &error);
  if (written != 0 && vexor::WriteModel(model) != before) {
    std::fprintf(stderr, "a refused write changed the model: %s\n", error.c_str());
    std::abort();
  }
  read.clear();
  vexor::ReadAttribute(model, partId, path, &read, &error);
  vexor::ReadAttribute(model, partId, "Count(" + path + ")", &read, &error);
  return 0;
}
