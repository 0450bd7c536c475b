/*
 * Builds the CreateConnectionStub request text from a function name, system ids, flow, pressure,
 * heating and sound figures, and a list of connections. The function name decides which optional
 * elements appear. Values the host must size are clamped to fixed limits before they are written,
 * and some are left out when at or below their minimum. Caller texts go through AddText for
 * escaping, and a Connections element always ends the document, even when the list is empty.
 */
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "hostlink/requests/part_request_documents.h"
#include "hostlink/request_document.h"

namespace {

const double kMinAirFlow = 1e-5;
const double kMaxAirFlow = 99999.0;
const double kMinPressureDrop = 1.0;
const double kMaxPressureDrop = 99999.0;
const double kMinHeatingPower = 1e-5;
const double kMaxHeatingPower = 999999.0;
const double kMinRectangularHeight = 1e-6;
// Each sound array is read for exactly this many values, so a non-null array needs at least eight.
const int kSoundBands = 8;

const char* const kTerminalDevice = "TerminalDevice";
const char* const kRadiator = "Radiator";
const char* const kHeatingDevice = "HeatingDevice";
const char* const kWaterDevice = "WaterDevice";
const char* const kDuctworkRoot = "DuctworkRoot";
const char* const kFan = "Fan";
const char* const kPipeworkRoot = "PipeworkRoot";
const char* const kPump = "Pump";
const char* const kHotColdWaterJoint = "HotColdWaterJoint";
const char* const kHotCircWaterJoint = "HotCircWaterJoint";
const char* const kNbranch = "Nbranch";
const char* const kComponent = "Component";

// Function names are compared exactly, letter case included.
bool IsOneOf(const char* name, std::initializer_list<const char*> names) {
  for (const char* candidate : names)
    if (std::strcmp(name, candidate) == 0) return true;
  return false;
}

// Clamps into [low, high]: Limit(0, 1e-5, 99999) gives 1e-5.
double Limit(double value, double low, double high) { return std::min(std::max(value, low), high); }

bool HasSound(const double* bands) {
  if (bands == nullptr) return false;
  double sum = 0.0;
  for (int i = 0; i < kSoundBands; ++i) sum += bands[i];
  // Bands that sum to zero or less count as no sound, so the element is left out.
  return sum > 0.0;
}

void AddSound(RequestDocument& doc, const char* format, const double* b) {
  doc.AppendFormat(format, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

void AddConnection(RequestDocument& doc, const StubConnection& connection) {
  // A height below 1e-6 means a round connection, where size is the diameter; otherwise size is
  // the width. Shape ID 1 marks rectangular and 0 round.
  const bool rectangular = connection.height >= kMinRectangularHeight;
  doc.Append("<Connection>");
  doc.AddPosition(connection.position);
  doc.AddDirection(connection.direction);
  doc.AddNormal(connection.normal);
  doc.AppendFormat("<Shape><ID>%d</ID></Shape>", rectangular ? 1 : 0);
  // Sizes are whole millimetres to the host: cut, not rounded.
  if (rectangular)
    doc.AppendFormat("<Width>%d</Width><Height>%d</Height>", static_cast<int>(connection.size),
                  static_cast<int>(connection.height));
  else
    doc.AppendFormat("<Diameter>%d</Diameter>", static_cast<int>(connection.size));
  doc.Append("</Connection>");
}

}  // namespace

std::string ConnectionStubRequest(const char* functionName, const char* parentPartId, int systemId,
                                  int systemTypeId, const char* customPartType, double airFlow,
                                  double pressureDrop, double curveAirFlow, double curvePressureDrop,
                                  double heatingPower, const double* soundGeneration,
                                  const double* soundAttenuation, const std::vector<StubConnection>& connections) {
  // A null name becomes "", which matches none of the names below, so only the fixed elements and
  // the connections are written.
  const char* function = functionName ? functionName : "";
  RequestDocument doc;
  doc.Append("<CreateConnectionStub>");
  doc.AddText("<Function><Name>%s</Name></Function>", function);
  if (parentPartId != nullptr && *parentPartId != '\0') doc.AddText("<ParentPart>%s</ParentPart>", parentPartId);
  doc.AppendFormat("<System><ID>%d</ID><Type><ID>%d</ID></Type></System>", systemId, systemTypeId);
  if (customPartType != nullptr && *customPartType != '\0')
    doc.AddText("<CustomPartType>%s</CustomPartType>", customPartType);

  if (IsOneOf(function, {kTerminalDevice, kRadiator, kHeatingDevice, kWaterDevice})) {
    // Water devices may carry any flow; the others are held to what the host can size.
    if (std::strcmp(function, kWaterDevice) != 0) airFlow = Limit(airFlow, kMinAirFlow, kMaxAirFlow);
    // After clamping, every function here except WaterDevice writes a flow, so a TerminalDevice
    // with 0 sends 1e-5; WaterDevice flows below 1e-5 are left out.
    if (airFlow >= kMinAirFlow) doc.AppendFormat("<Qv_Set><ls>%f</ls></Qv_Set>", airFlow);
  }

  if (IsOneOf(function, {kDuctworkRoot, kFan, kPipeworkRoot, kPump, kTerminalDevice, kRadiator, kHotColdWaterJoint,
                         kHotCircWaterJoint, kHeatingDevice, kWaterDevice, kNbranch, kComponent})) {
    if (IsOneOf(function, {kTerminalDevice, kRadiator, kHeatingDevice}))
      pressureDrop = Limit(pressureDrop, kMinPressureDrop, kMaxPressureDrop);
    // The drop must be strictly above 1.0, so a clamped Radiator drop of 0 becomes 1.0 and is
    // still left out, while 5 is written as 5.
    if (pressureDrop > kMinPressureDrop) doc.AppendFormat("<dp_Set><Pa>%f</Pa></dp_Set>", pressureDrop);
  }

  if (IsOneOf(function, {kDuctworkRoot, kFan, kPipeworkRoot, kPump, kHotColdWaterJoint, kHotCircWaterJoint, kNbranch,
                         kComponent}) &&
      curveAirFlow > kMinAirFlow && curvePressureDrop > kMinPressureDrop) {
    doc.AppendFormat("<DpCurve><Qv><ls>%f</ls></Qv><dp><Pa>%f</Pa></dp></DpCurve>",
                  Limit(curveAirFlow, kMinAirFlow, kMaxAirFlow),
                  Limit(curvePressureDrop, kMinPressureDrop, kMaxPressureDrop));
  }

  // Radiator only; power above 1e-5 is capped at 999999.
  if (std::strcmp(function, kRadiator) == 0 && heatingPower > kMinHeatingPower)
    doc.AppendFormat("<P_Heating><W>%f</W></P_Heating>", Limit(heatingPower, kMinHeatingPower, kMaxHeatingPower));

  // Generation goes with four functions, attenuation only with Nbranch and Component.
  if (IsOneOf(function, {kDuctworkRoot, kFan, kNbranch, kComponent}) && HasSound(soundGeneration))
    AddSound(doc, "<Sound><Generation><dB>%f %f %f %f %f %f %f %f</dB></Generation></Sound>", soundGeneration);
  if (IsOneOf(function, {kNbranch, kComponent}) && HasSound(soundAttenuation))
    AddSound(doc, "<Sound><Attenuation><dB>%f %f %f %f %f %f %f %f</dB></Attenuation></Sound>", soundAttenuation);

  // Written even for an empty list, so the document always closes the same way.
  doc.Append("<Connections>");
  for (const StubConnection& connection : connections) AddConnection(doc, connection);
  doc.Append("</Connections>");
  doc.Append("</CreateConnectionStub>");
  return doc.Text();
}
