// Extended-data keys: texts of an object's extended data are "key=value" groups that anyone may have written
// into the drawing. Input: lines; the first is the key asked for, the others become the object's text groups
// (ANSI), as a drawing file brings them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cadhost/drawing.h"
#include "drawing/xdata_keys.h"
#include "drawing/xdata_store.h"
#include "platform/acad/database.h"
#include "platform/acad/docman.h"

namespace {

constexpr char kApp[] = "BRON";

acad::AcDbObjectId LineId() {
  acad::AcDbObjectId id;
  acad::acdbWorkingDatabase()->getObjectId(id, false, acad::AcDbHandle("1F"));
  return id;
}

std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (data[i] != '\0') {  // groups are C strings
      line += static_cast<char>(data[i]);
    }
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string error;
  if (!cadhost::OpenDrawing(std::string(BRONDEL_SOURCE_DIR) + "/tests/fixtures/drawing/two_entities.xml", error))
    std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = Lines(data, size);
  const std::string& key = lines[0];

  // The key rules on their own, with value buffers from none to a few bytes.
  std::string parsedKey;
  char value[8];
  for (std::size_t bufferSize : {std::size_t{0}, std::size_t{1}, sizeof value}) {
    const int length = VXUtils::SplitKeyValue(key, parsedKey, value, bufferSize);
    if (bufferSize > 0 && length >= 0 && static_cast<std::size_t>(length) >= bufferSize) std::abort();
  }
  VXUtils::TrimText(key);
  for (const std::string& line : lines) VXUtils::XDataKeysEqual(key, line);

  acad::AcDbObject* line = nullptr;
  if (acad::acdbOpenObject(line, LineId(), acad::AcDb::kForWrite) != acad::eOk) std::abort();
  VXUtils::RemoveXDataTexts(line, kApp);
  for (std::size_t i = 1; i < lines.size(); ++i) VXUtils::AppendXDataText(line, kApp, lines[i].c_str());

  char text[300];
  VXUtils::GetXDataText(line, kApp, key.c_str(), text, sizeof text);
  VXUtils::GetXDataText(line, kApp, key.c_str(), text, 4);
  float single = 0;
  double wide = 0;
  acad::AcGePoint3d point;
  VXUtils::GetXDataFloat(line, kApp, key.c_str(), single);
  VXUtils::GetXDataDouble(line, kApp, key.c_str(), wide);
  VXUtils::GetXDataPoint(line, kApp, key.c_str(), point);
  std::vector<std::string> texts;
  VXUtils::GetXDataTexts(line, kApp, texts);
  std::string joined;
  VXUtils::GetXDataJoined(line, kApp, joined);
  VXUtils::SetXDataText(line, kApp, key.c_str(), lines.back().c_str());
  VXUtils::SetXDataDouble(line, kApp, key.c_str(), wide, 3);
  VXUtils::RemoveXDataKey(line, kApp, key.c_str());
  line->close();
  return 0;
}
