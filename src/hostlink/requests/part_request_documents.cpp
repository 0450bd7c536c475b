/*
 * Builds the markup texts that ask the host to create parts, as pure functions that return strings
 * and never contact the host. Each request opens <CreatePart>, usually adds product keys, then
 * fills a <Part> element with type, system, placement and kind-specific values, and closes both
 * elements. RequestDocument collects the pieces: caller strings go through AddText, fixed or
 * prebuilt markup through Append and AppendFormat, and placement through AddPosition, AddDirection
 * and AddNormal. PipeEndText and LinetypeDefinitionText return fragments rather than whole
 * requests; they are embedded in a pipe request or written as a part attribute by callers in other
 * files.
 */
#include "hostlink/requests/part_request_documents.h"

#include <algorithm>

#include "hostlink/request_document.h"

namespace {

const char* const kCreatePartOpen = "<CreatePart>";
const char* const kCreatePartClose = "</CreatePart>";
const char* const kPartOpen = "<Part>";
const char* const kPartClose = "</Part>";
const char* const kTypeDefineTemplate = "<Type><Define>%s</Define></Type>";
const char* const kSystemIdTemplate = "<System><ID>%d</ID></System>";
const char* const kSystemOpen = "<System>";
const char* const kSystemClose = "</System>";
const char* const kIdTemplate = "<ID>%d</ID>";
const char* const kTypeIdTemplate = "<Type><ID>%d</ID></Type>";
const char* const kQpdClassTemplate = "<QPDClass><Name>%s</Name></QPDClass>";
const char* const kUsercodeTemplate = "<Usercode>%s</Usercode>";
const char* const kProductfamilykeyTemplate = "<Productfamilykey>%s</Productfamilykey>";
const char* const kProductkeyTemplate = "<Productkey>%s</Productkey>";
const char* const kConnectedToTemplate = "<ConnectedTo>%s</ConnectedTo>";
// Written for CustomPartType and ifcClassType when the caller gives no value.
const char* const kSpecialType = "Special";
const char* const kLayerTemplate = "<Layer><Name>%s</Name></Layer>";

// PipeRequest compares the host version with this threshold. For example, 20090300 or higher
// writes LDCoefficient, and 20090299 writes RDCoefficient.
const int kLdCoefficientMinVersion = 20090300;
// Clamp range for the radiator heating power. A power of 0 is sent as 0.000010 and a power of
// 2000000 as 999999.000000, because %f prints six decimals.
const double kMinHeatingPower = 1e-5;
const double kMaxHeatingPower = 999999.0;

// Null and empty strings both count as not given.
bool IsGiven(const char* text) { return text != nullptr && *text != '\0'; }

// The four product tags are appended at whatever point the caller has reached. Every caller here
// calls it before <Part>, so the tags sit directly under <CreatePart>.
void AddProduct(RequestDocument& doc, const char* qpdClass, const char* userCode, const char* productFamilyKey,
                const char* productKey) {
  doc.AddText(kQpdClassTemplate, qpdClass);
  doc.AddText(kUsercodeTemplate, userCode);
  doc.AddText(kProductfamilykeyTemplate, productFamilyKey);
  doc.AddText(kProductkeyTemplate, productKey);
}

}  // namespace

// Unlike the radiator and air terminal requests, the System element here carries both the system
// ID and a system type ID. The shape goes inside a Geometry element.
std::string ManifoldRequest(int systemId, int systemTypeId, const acad::AcGePoint3d& position,
                            const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                            const char* shape) {
  RequestDocument doc;
  doc.Append(kCreatePartOpen);
  doc.Append(kPartOpen);
  doc.Append("<Type><Define>EWAPART_MANIFOLD</Define></Type>");
  doc.Append(kSystemOpen);
  doc.AppendFormat(kIdTemplate, systemId);
  doc.AppendFormat(kTypeIdTemplate, systemTypeId);
  doc.Append(kSystemClose);
  doc.AddPosition(position);
  doc.AddDirection(direction);
  doc.AddNormal(normal);
  doc.AddText("<Geometry><Shape>%s</Shape></Geometry>", shape);
  doc.Append(kPartClose);
  doc.Append(kCreatePartClose);
  return doc.Text();
}

// The request has no System element; the device is tied to the part named by connectedPartId
// inside <Connection>.
std::string ConnectedDeviceRequest(const char* qpdClass, const char* typeDefine, const char* userCode,
                                   const char* productFamilyKey, const char* productKey,
                                   const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                   const acad::AcGeVector3d& normal, const char* connectedPartId) {
  RequestDocument doc;
  doc.Append(kCreatePartOpen);
  AddProduct(doc, qpdClass, userCode, productFamilyKey, productKey);
  doc.Append(kPartOpen);
  doc.AddText(kTypeDefineTemplate, typeDefine);
  // The host reads these three in this order for devices placed on a part.
  doc.AddPosition(position);
  doc.AddNormal(normal);
  doc.AddDirection(direction);
  doc.Append("<Connection>");
  doc.AddText(kConnectedToTemplate, connectedPartId);
  doc.Append("</Connection>");
  doc.Append(kPartClose);
  doc.Append(kCreatePartClose);
  return doc.Text();
}

// Part is closed before ConnectionSize, Filled, Inlet, Outlet and the valve block, so those
// elements are children of CreatePart, not of Part.
std::string RadiatorRequest(const char* qpdClass, const char* userCode, const char* productFamilyKey,
                            const char* productKey, int systemId, const acad::AcGePoint3d& position,
                            const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal, int width,
                            int height, double heatingPower, int connectionSize, int inletId, int outletId,
                            bool filled, bool drawValve, const char* valveUserCode,
                            const char* valveProductFamilyKey, const char* valveProductKey) {
  RequestDocument doc;
  doc.Append(kCreatePartOpen);
  AddProduct(doc, qpdClass, userCode, productFamilyKey, productKey);
  doc.Append(kPartOpen);
  doc.Append("<Type><Define>EWAPART_RADIATOR</Define></Type>");
  doc.AppendFormat(kSystemIdTemplate, systemId);
  doc.AddPosition(position);
  doc.AddDirection(direction);
  doc.AddNormal(normal);
  doc.AppendFormat("<Width>%d</Width>", width);
  doc.AppendFormat("<Height>%d</Height>", height);
  // The clamp keeps the sent power between kMinHeatingPower and kMaxHeatingPower, whatever the
  // caller passes.
  doc.AppendFormat("<P_Heating><W>%f</W></P_Heating>",
                std::min(std::max(heatingPower, kMinHeatingPower), kMaxHeatingPower));
  doc.Append(kPartClose);
  doc.AppendFormat("<ConnectionSize>%d</ConnectionSize>", connectionSize);
  doc.AppendFormat("<Filled>%d</Filled>", filled ? 1 : 0);
  doc.AppendFormat("<Inlet><ID>%d</ID></Inlet>", inletId);
  doc.AppendFormat("<Outlet><ID>%d</ID></Outlet>", outletId);
  // The valve block is added only when all three valve keys are non-empty. Otherwise drawValve is
  // not written at all.
  if (IsGiven(valveUserCode) && IsGiven(valveProductFamilyKey) && IsGiven(valveProductKey)) {
    doc.AppendFormat("<DrawValve>%d</DrawValve>", drawValve ? 1 : 0);
    doc.Append("<Valve>");
    doc.AddText(kUsercodeTemplate, valveUserCode);
    doc.AddText(kProductfamilykeyTemplate, valveProductFamilyKey);
    doc.AddText(kProductkeyTemplate, valveProductKey);
    doc.Append("</Valve>");
  }
  doc.Append(kCreatePartClose);
  return doc.Text();
}

// Air flow is always written with six decimals. Grille angle and collar length are left out when
// zero or negative.
std::string AirTerminalDeviceRequest(const char* qpdClass, const char* userCode, const char* productFamilyKey,
                                     const char* productKey, const char* typeDefine, int systemId,
                                     const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                     const acad::AcGeVector3d& normal, double airFlow, int grilleAngle,
                                     int collarLength) {
  RequestDocument doc;
  doc.Append(kCreatePartOpen);
  AddProduct(doc, qpdClass, userCode, productFamilyKey, productKey);
  doc.Append(kPartOpen);
  doc.AddText(kTypeDefineTemplate, typeDefine);
  doc.AppendFormat(kSystemIdTemplate, systemId);
  doc.AddPosition(position);
  doc.AddDirection(direction);
  doc.AddNormal(normal);
  doc.AppendFormat("<qv_set><ls>%f</ls></qv_set>", airFlow);
  if (grilleAngle > 0) doc.AppendFormat("<GrilleAngle>%d</GrilleAngle>", grilleAngle);
  if (collarLength > 0) doc.AppendFormat("<CollarLength>%d</CollarLength>", collarLength);
  doc.Append(kPartClose);
  doc.Append(kCreatePartClose);
  return doc.Text();
}

// Either part may be null. With both null the result is an empty string. When both are given,
// ConnectedTo comes before the position.
std::string PipeEndText(const char* connectedPartId, const acad::AcGePoint3d* position) {
  RequestDocument doc;
  if (connectedPartId != nullptr) doc.AddText(kConnectedToTemplate, connectedPartId);
  if (position != nullptr) doc.AddPosition(*position);
  return doc.Text();
}

// A null connection gives an empty <Connection></Connection>. The Shape ID is always 0. The bend
// element is left out only when the coefficient is exactly 0.0. Locked writes a fixed Size of 1.
std::string PipeRequest(const char* connection1, const char* connection2, int systemId, int systemTypeId,
                        const acad::AcGeVector3d& normal, const char* seriesId, double diameter,
                        double bendCoefficient, bool locked, int hostVersion) {
  const char* const connectionTemplate = "<Connection>%s</Connection>";
  RequestDocument doc;
  doc.Append(kCreatePartOpen);
  doc.Append(kPartOpen);
  doc.Append("<Type><Define>EWAPART_DUCT</Define></Type>");
  // The connection texts are pipe end markup, not caller text.
  doc.AppendFormat(connectionTemplate, connection1 ? connection1 : "");
  doc.AppendFormat(connectionTemplate, connection2 ? connection2 : "");
  doc.Append(kSystemOpen);
  doc.AppendFormat(kIdTemplate, systemId);
  doc.AppendFormat(kTypeIdTemplate, systemTypeId);
  doc.Append(kSystemClose);
  doc.AddNormal(normal);
  doc.AddText("<Serie><ID>%s</ID></Serie>", seriesId);
  doc.AppendFormat("<Shape><ID>%d</ID></Shape>", 0);
  doc.AppendFormat("<Diameter>%f</Diameter>", diameter);
  if (bendCoefficient != 0.0) {
    // Older hosts name the same coefficient after the radius.
    doc.AppendFormat(hostVersion >= kLdCoefficientMinVersion ? "<Bend><LDCoefficient>%f</LDCoefficient></Bend>"
                                                          : "<Bend><RDCoefficient>%f</RDCoefficient></Bend>",
                  bendCoefficient);
  }
  if (locked) doc.Append("<Locked><Size>1</Size></Locked>");
  doc.Append(kPartClose);
  doc.Append(kCreatePartClose);
  return doc.Text();
}

// Defines four line types with ids 1 to 4, all on the same layer. The first three get red, green
// and blue; the fourth has no Color element.
std::string LinetypeDefinitionText(const char* layerName) {
  RequestDocument doc;
  const char* const linetypeClose = "</Linetype>";
  doc.Append("<Linetypedef>");
  doc.Append("<Linetype id=\"1\">");
  doc.AddText(kLayerTemplate, layerName);
  doc.Append("<Color>red</Color>");
  doc.Append(linetypeClose);
  doc.Append("<Linetype id=\"2\">");
  doc.AddText(kLayerTemplate, layerName);
  doc.Append("<Color>green</Color>");
  doc.Append(linetypeClose);
  doc.Append("<Linetype id=\"3\">");
  doc.AddText(kLayerTemplate, layerName);
  doc.Append("<Color>blue</Color>");
  doc.Append(linetypeClose);
  doc.Append("<Linetype id=\"4\">");
  doc.AddText(kLayerTemplate, layerName);
  doc.Append(linetypeClose);
  doc.Append("</Linetypedef>");
  return doc.Text();
}

// productCode is used twice. It appears as Productcode only when given, and it supplies
// ifcClassType with kSpecialType as fallback. For example, an empty productCode and a
// customPartType of "Fan" give no Productcode, CustomPartType Fan and ifcClassType Special.
std::string CustomObjectRequest(int systemId, const acad::AcGePoint3d& position,
                                const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                                const char* customPartType, const char* productCode, const char* layerName) {
  RequestDocument doc;
  doc.Append(kCreatePartOpen);
  doc.Append(kPartOpen);
  doc.Append("<Type><Define>EWAPART_CUSTOM</Define></Type>");
  doc.AppendFormat(kSystemIdTemplate, systemId);
  doc.AddPosition(position);
  doc.AddDirection(direction);
  doc.AddNormal(normal);
  if (IsGiven(productCode)) doc.AddText("<Productcode>%s</Productcode>", productCode);
  doc.AddText("<CustomPartType>%s</CustomPartType>", IsGiven(customPartType) ? customPartType : kSpecialType);
  doc.AddText("<ifcClassType>%s</ifcClassType>", IsGiven(productCode) ? productCode : kSpecialType);
  doc.AddText("<Geometry><Layer><Name>%s</Name></Layer></Geometry>", layerName);
  doc.Append(kPartClose);
  doc.Append(kCreatePartClose);
  return doc.Text();
}
