// The supplier's product catalogue: silencers as the export describes them, loaded from an XML file.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TiXmlElement;

namespace configurator {

inline constexpr int kShapeRound = 0;
inline constexpr int kShapeRectangular = 1;

struct CurvePoint {
  double qv = 0;  // airflow, l/s
  double dp = 0;  // pressure drop, Pa
};

struct Silencer {
  std::string id;           // "ID", the record key
  std::string productCode;  // "ProductCodeALL"
  std::string description;  // "DescriptionGBR"
  std::string qmodelId;     // "QModelID"
  int shape = kShapeRound;  // first "Shape"
  int fnc = 0;              // pressure-drop function: 10/110 one point, 20/120 measured points
  double d1 = 0, d2 = 0;    // diameter, or width and height, in mm
  double qvMin = 0, qvMax = 0;
  std::optional<double> lengthMm;     // "QmodelParams/L" when given
  std::vector<CurvePoint> dpPoints;   // sorted by airflow
  std::optional<double> area;         // "A" of the measured points, m2
  std::optional<std::array<int, 8>> attenuation;  // first "dLw", dB at 63 Hz .. 8 kHz
  std::shared_ptr<const TiXmlElement> element;    // the whole catalogue entry, copied into exports
};

struct Catalogue {
  std::string supplier;
  std::vector<Silencer> silencers;
  const Silencer* Find(const std::string& id) const;
};

// Loads and checks a catalogue; throws std::runtime_error naming the file and the faulty entry.
Catalogue LoadCatalogue(const std::string& path);

struct Duct {
  int shape = kShapeRound;
  double diameter = 0, width = 0, height = 0;  // mm
  std::optional<double> airflow;               // l/s
};

// Same shape and the same nominal size (within half a millimetre).
bool Fits(const Silencer& s, const Duct& duct);

// Pressure drop at `airflow` (l/s): the square law through the one reference point, or between measured
// points interpolated on log-log axes (the square law beyond the outermost points).
double PressureDropAt(const Silencer& s, double airflow);

}  // namespace configurator
