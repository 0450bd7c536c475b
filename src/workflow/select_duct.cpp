// The duct pick: the user picks a duct of the Vexor model (or a fitting that leads to one); its size and
// airflow go into the session document's "duct" element.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "pick_entity.h"
#include "support/caught_exception.h"
#include "workflow/vx_conn.h"

namespace {

constexpr int kDuctType = 68;
constexpr int kFittingTypes[] = {69, 82};
constexpr int kRoundShape = 0;
constexpr int kRectangularShape = 1;

bool IsUsableSystemType(int systemType) { return systemType >= 0 && systemType <= 3; }

// A size or airflow text counts when its leading number is not zero.
bool IsNonZero(const std::string& text) { return std::fabs(std::atof(text.c_str())) > 1e-7; }

// The part the duct values are read from: the picked part, or for a fitting the first connected duct in the
// order of the id texts. Empty when neither is a duct.
std::string DuctOf(VxConn& conn, const std::string& picked) {
  std::string part = picked;
  for (int fitting : kFittingTypes) {
    if (!conn.IsPartTypeID(picked, fitting)) continue;
    PartIdSet connected;
    conn.GetAllConnectedParts(picked, connected, true);
    for (const std::string& id : connected) {
      if (conn.IsPartTypeID(id, kDuctType)) {
        part = id;
        break;
      }
    }
    break;
  }
  return conn.IsPartTypeID(part, kDuctType) ? part : std::string();
}

// Reads a text attribute; false when the read fails or the text is empty.
bool ReadText(VxConn& conn, const std::string& part, const char* path, std::string& text) {
  text.clear();
  return conn.GetPartAtt(part, path, text, false) == 0 && !text.empty();
}

struct DuctValues {
  std::string diameter, width, height, airflow;
};

// The duct's sizes and airflow; false when the duct cannot be used (unknown shape, a size or the airflow
// missing).
bool ReadDuct(VxConn& conn, const std::string& part, DuctValues& values) {
  int shape = -1;
  if (conn.GetPartAtt(part, "/part/shape/id", shape, false) < 0) return false;
  if (shape == kRoundShape) {
    if (!ReadText(conn, part, "/part/diameter", values.diameter)) return false;
  } else if (shape == kRectangularShape) {
    if (!ReadText(conn, part, "/part/width", values.width)) return false;
    if (!ReadText(conn, part, "/part/height", values.height)) return false;
  } else {
    return false;
  }
  return ReadText(conn, part, "/part/qv_sizingflow/ls", values.airflow);
}

void StoreDuct(VxConn& conn, const DuctValues& values) {
  xml::Element root = conn.sessionDocument.FirstChildElement();
  xml::Element duct = root.FirstChildElement("duct", false);
  if (duct.IsNull()) duct = root.InsertEndChild(xml::Element("duct"));
  const std::pair<const char*, const std::string*> attributes[] = {{"diameter_mm", &values.diameter},
                                                                  {"width_mm", &values.width},
                                                                  {"height_mm", &values.height},
                                                                  {"airflow_ls", &values.airflow}};
  for (const auto& [name, value] : attributes) {
    if (IsNonZero(*value)) duct.SetAttribute(name, *value);
  }
}

}  // namespace

int SelectDuct(VxConn& conn) {
  try {
    VXComLogGuard silence(&conn, false, false, false);
    for (;;) {
      acad::AcDbObject* picked = PickEntity(L"\nBrondel: Select a duct:", acad::AcDb::kForRead);
      if (picked == nullptr) return -1;
      const std::string pickedPart = conn.GetPartIdFromObjectId(picked->objectId());
      picked->close();
      if (!IsUsableSystemType(conn.GetPartAttOrDefault<int>(pickedPart, "/part/system/type/id", -1))) continue;
      const std::string duct = DuctOf(conn, pickedPart);
      if (duct.empty()) continue;
      DuctValues values;
      if (!ReadDuct(conn, duct, values)) continue;
      StoreDuct(conn, values);
      return 0;
    }
  } catch (...) {
    support::PrintCaughtException("SelectDuct", __FILE__, __LINE__, "SelectDuct");
    return -1;
  }
}
