/*
 * Loads a silencer catalogue from an XML file with TinyXML and answers questions about its
 * entries: lookup by id, whether a silencer fits a duct, and the pressure drop at an airflow.
 * LoadCatalogue walks the "silencer" children of a root "catalogue" element and hands each to
 * ReadSilencer, which checks it and throws EntryError on the first problem. LoadCatalogue rewraps
 * that error as a runtime_error naming the file, so one bad or duplicated entry stops the whole
 * load. PressureDropAt relies on ReadSilencer having left dpPoints non-empty and sorted by
 * airflow.
 */
#include "configurator/catalogue.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <stdexcept>

namespace configurator {
namespace {

// A missing parent, a missing child and an element without text all give "", so callers cannot
// tell absence from emptiness.
std::string Text(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* e = parent ? parent->FirstChildElement(name) : nullptr;
  const char* t = e ? e->GetText() : nullptr;
  return t ? t : "";
}

// Its own type lets LoadCatalogue prefix the file path to entry errors only.
struct EntryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole text must be a finite number: "", "12abc", "inf" and "nan" are all refused.
double Number(const TiXmlElement* parent, const char* name, const std::string& where) {
  std::string text = Text(parent, name);
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || !end || *end != '\0' || !std::isfinite(v))
    throw EntryError(where + ": \"" + name + "\" needs a number, found \"" + text + "\"");
  return v;
}

Silencer ReadSilencer(const TiXmlElement* e, int index) {
  Silencer s;
  // Grows to "silencer 3 (ID)" once the ID is known, so later messages name both.
  std::string where = "silencer " + std::to_string(index);
  s.id = Text(e, "ID");
  if (s.id.empty()) throw EntryError(where + ": \"ID\" is missing");
  where += " (" + s.id + ")";
  s.productCode = Text(e, "ProductCodeALL");
  s.description = Text(e, "DescriptionGBR");
  s.qmodelId = Text(e, "QModelID");
  if (s.productCode.empty()) throw EntryError(where + ": \"ProductCodeALL\" is missing");
  if (s.description.empty()) throw EntryError(where + ": \"DescriptionGBR\" is missing");
  if (s.qmodelId.empty()) throw EntryError(where + ": \"QModelID\" is missing");

  const TiXmlElement* dim = e->FirstChildElement("AirDeviceDimData");
  if (!dim) throw EntryError(where + ": \"AirDeviceDimData\" is missing");
  // The cast truncates toward zero, so "10.7" becomes Fnc 10.
  s.fnc = static_cast<int>(Number(dim, "Fnc", where));
  s.d1 = Number(dim, "D1", where);
  s.d2 = Number(dim, "D2", where);
  s.qvMin = Number(dim, "Qvmin", where);
  s.qvMax = Number(dim, "Qvmax", where);
  // The values are discarded; the calls only require both to be numbers.
  Number(dim, "Dpmin", where);
  Number(dim, "Dpmax", where);
  // Requires 0 < Qvmin < Qvmax.
  if (!(s.qvMin > 0 && s.qvMax > s.qvMin)) throw EntryError(where + ": airflow range is empty");

  s.shape = static_cast<int>(Number(e, "Shape", where));
  if (s.shape != kShapeRound && s.shape != kShapeRectangular)
    throw EntryError(where + ": \"Shape\" must be 0 (round) or 1 (rectangular)");
  // D2 matters only for rectangular silencers.
  if (s.d1 <= 0 || (s.shape == kShapeRectangular && s.d2 <= 0))
    throw EntryError(where + ": size must be positive");

  // L is optional, but when present it must be a number.
  if (const TiXmlElement* params = e->FirstChildElement("QmodelParams"))
    if (params->FirstChildElement("L")) s.lengthMm = Number(params, "L", where);

  // Fnc 10 and 110 take one point from a single DpCurve; 20 and 120 take one point from each
  // aDpCurves sibling.
  if (s.fnc == 10 || s.fnc == 110) {
    const TiXmlElement* curve = e->FirstChildElement("DpCurve");
    if (!curve) throw EntryError(where + ": \"DpCurve\" is needed with Fnc " + std::to_string(s.fnc));
    s.dpPoints.push_back({Number(curve, "Qv", where), Number(curve, "Dp", where)});
  } else if (s.fnc == 20 || s.fnc == 120) {
    for (const TiXmlElement* p = e->FirstChildElement("aDpCurves"); p; p = p->NextSiblingElement("aDpCurves")) {
      s.dpPoints.push_back({Number(p, "Qv", where), Number(p, "Dp", where)});
      // Overwritten on each pass, so the area of the last aDpCurves element is kept.
      s.area = Number(p, "A", where);
    }
    if (s.dpPoints.empty()) throw EntryError(where + ": \"aDpCurves\" are needed with Fnc " + std::to_string(s.fnc));
  } else {
    throw EntryError(where + ": \"Fnc\" must be 10, 110, 20 or 120");
  }
  for (const CurvePoint& p : s.dpPoints)
    if (!(p.qv > 0 && p.dp > 0)) throw EntryError(where + ": pressure-drop points must be positive");
  // Sorted by airflow for the neighbour search in PressureDropAt.
  std::sort(s.dpPoints.begin(), s.dpPoints.end(), [](const CurvePoint& a, const CurvePoint& b) { return a.qv < b.qv; });

  if (const TiXmlElement* lw = e->FirstChildElement("dLw")) {
    // dLw is optional, but when present all eight bands are needed; each is truncated to an int.
    static const char* kBands[] = {"Lw63", "Lw125", "Lw250", "Lw500", "Lw1000", "Lw2000", "Lw4000", "Lw8000"};
    std::array<int, 8> bands{};
    for (int i = 0; i < 8; ++i) bands[i] = static_cast<int>(Number(lw, kBands[i], where));
    s.attenuation = bands;
  }
  // A clone, so the element outlives the TiXmlDocument in LoadCatalogue; copies of the Silencer
  // share it through the shared_ptr.
  s.element = std::shared_ptr<const TiXmlElement>(static_cast<TiXmlElement*>(e->Clone()));
  return s;
}

}  // namespace

// Linear search; the pointer stays valid while silencers is not changed.
const Silencer* Catalogue::Find(const std::string& id) const {
  for (const Silencer& s : silencers)
    if (s.id == id) return &s;
  return nullptr;
}

Catalogue LoadCatalogue(const std::string& path) {
  TiXmlDocument doc;
  if (!doc.LoadFile(path.c_str()))
    throw std::runtime_error("catalogue " + path + ": " + doc.ErrorDesc() + " (line " +
                             std::to_string(doc.ErrorRow()) + ")");
  const TiXmlElement* root = doc.RootElement();
  if (!root || std::string(root->Value()) != "catalogue")
    throw std::runtime_error("catalogue " + path + ": the root element must be \"catalogue\"");
  Catalogue c;
  const char* supplier = root->Attribute("supplier");
  c.supplier = supplier ? supplier : "";
  // Ids seen so far, to catch duplicates; index counts entries from 1 for messages.
  std::set<std::string> ids;
  int index = 0;
  try {
    for (const TiXmlElement* e = root->FirstChildElement("silencer"); e; e = e->NextSiblingElement("silencer")) {
      Silencer s = ReadSilencer(e, ++index);
      // Thrown as EntryError so the message gets the file path like the others.
      if (!ids.insert(s.id).second) throw EntryError("silencer " + s.id + " is listed twice");
      c.silencers.push_back(std::move(s));
    }
  } catch (const EntryError& error) {
    throw std::runtime_error("catalogue " + path + ": " + error.what());
  }
  if (c.silencers.empty()) throw std::runtime_error("catalogue " + path + ": no silencers");
  return c;
}

bool Fits(const Silencer& s, const Duct& duct) {
  if (s.shape != duct.shape) return false;
  if (duct.shape == kShapeRound) return std::fabs(s.d1 - duct.diameter) <= 0.5;
  return std::fabs(s.d1 - duct.width) <= 0.5 && std::fabs(s.d2 - duct.height) <= 0.5;
}

// Below the first point or above the last, the drop follows a square law from that end point;
// between points, a power law through the two neighbours.
double PressureDropAt(const Silencer& s, double airflow) {
  const std::vector<CurvePoint>& p = s.dpPoints;
  auto squareLaw = [airflow](const CurvePoint& ref) { return ref.dp * (airflow / ref.qv) * (airflow / ref.qv); };
  // Example: point (100, 50) and airflow 50 give 50 × 0.25 = 12.5.
  if (airflow <= p.front().qv) return squareLaw(p.front());
  if (airflow >= p.back().qv) return squareLaw(p.back());
  for (std::size_t i = 1; i < p.size(); ++i) {
    if (airflow <= p[i].qv) {
      const CurvePoint& a = p[i - 1];
      const CurvePoint& b = p[i];
      if (b.qv == a.qv) return b.dp;
      // The exponent makes the curve pass through both points. Example: a (100, 20), b (200, 80)
      // give log 4 / log 2 = 2, and airflow 150 gives 20 × 1.5² = 45.
      const double exponent = std::log(b.dp / a.dp) / std::log(b.qv / a.qv);
      return a.dp * std::pow(airflow / a.qv, exponent);
    }
  }
  return squareLaw(p.back());
}

}  // namespace configurator
