/*
 * Builds the XML texts of the host's part creation requests and of the smaller fragments that some
 * of them carry. Each function appends fixed tags and formatted values to a fresh RequestDocument
 * in a set order and returns its text; none of them calls the host. Optional texts are tested with
 * IsGiven and are then either left out or replaced by "Special". A version number is passed in
 * only where the element name depends on it.
 */
#include "part_request_documents.h"

#include <algorithm>

#include "request_document.h"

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
const char* const kSpecialType = "Special";
const char* const kLayerTemplate = "<Layer><Name>%s</Name></Layer>";

// Pipe requests compare the host version against this value to choose the bend coefficient's
// element name.
const int kLdCoefficientMinVersion = 20090300;
const double kMinHeatingPower = 1e-5;
const double kMaxHeatingPower = 999999.0;

// Null and "" are treated alike, so a caller can leave an optional text out either way.
bool IsGiven(const char* text) { return text != nullptr && *text != '\0'; }

// Its callers append it before <Part> opens, so the product identification sits beside the part
// element inside <CreatePart>, not within it.
void AddProduct(RequestDocument& doc, const char* qpdClass, const char* userCode, const char* productFamilyKey,
                const char* productKey) {
  doc.AddText(kQpdClassTemplate, qpdClass);
  doc.AddText(kUsercodeTemplate, userCode);
  doc.AddText(kProductfamilykeyTemplate, productFamilyKey);
  doc.AddText(kProductkeyTemplate, productKey);
}

}  // namespace

std::string ManifoldRequest(int systemId, int systemTypeId, const acad::AcGePoint3d& position,
                            const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                            const char* shape) {
  RequestDocument doc;
  doc.Add(kCreatePartOpen);
  doc.Add(kPartOpen);
  // The type is fixed here. ConnectedDeviceRequest and AirTerminalDeviceRequest take it from
  // typeDefine instead.
  doc.Add("<Type><Define>EWAPART_MANIFOLD</Define></Type>");
  doc.Add(kSystemOpen);
  // Manifold and pipe requests nest both the system's ID and its type ID inside one <System>
  // element. The radiator, air terminal and custom requests send only the ID.
  doc.AddFormat(kIdTemplate, systemId);
  doc.AddFormat(kTypeIdTemplate, systemTypeId);
  doc.Add(kSystemClose);
  doc.AddPosition(position);
  doc.AddDirection(direction);
  doc.AddNormal(normal);
  doc.AddText("<Geometry><Shape>%s</Shape></Geometry>", shape);
  doc.Add(kPartClose);
  doc.Add(kCreatePartClose);
  return doc.Text();
}

std::string ConnectedDeviceRequest(const char* qpdClass, const char* typeDefine, const char* userCode,
                                   const char* productFamilyKey, const char* productKey,
                                   const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                   const acad::AcGeVector3d& normal, const char* connectedPartId) {
  RequestDocument doc;
  doc.Add(kCreatePartOpen);
  // No system is written for a device placed on a part, unlike the radiator and air terminal
  // requests.
  AddProduct(doc, qpdClass, userCode, productFamilyKey, productKey);
  doc.Add(kPartOpen);
  doc.AddText(kTypeDefineTemplate, typeDefine);
  // The host reads these three in this order for devices placed on a part.
  doc.AddPosition(position);
  doc.AddNormal(normal);
  doc.AddDirection(direction);
  doc.Add("<Connection>");
  // Wrapped in its own <Connection> element, with one connected part per request.
  doc.AddText(kConnectedToTemplate, connectedPartId);
  doc.Add("</Connection>");
  doc.Add(kPartClose);
  doc.Add(kCreatePartClose);
  return doc.Text();
}

std::string RadiatorRequest(const char* qpdClass, const char* userCode, const char* productFamilyKey,
                            const char* productKey, int systemId, const acad::AcGePoint3d& position,
                            const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal, int width,
                            int height, double heatingPower, int connectionSize, int inletId, int outletId,
                            bool filled, bool drawValve, const char* valveUserCode,
                            const char* valveProductFamilyKey, const char* valveProductKey) {
  RequestDocument doc;
  doc.Add(kCreatePartOpen);
  AddProduct(doc, qpdClass, userCode, productFamilyKey, productKey);
  doc.Add(kPartOpen);
  doc.Add("<Type><Define>EWAPART_RADIATOR</Define></Type>");
  doc.AddFormat(kSystemIdTemplate, systemId);
  doc.AddPosition(position);
  doc.AddDirection(direction);
  doc.AddNormal(normal);
  doc.AddFormat("<Width>%d</Width>", width);
  doc.AddFormat("<Height>%d</Height>", height);
  // The heating power is clamped to [1e-5, 999999] before %f formatting, so 0 is sent as 0.000010
  // and 2000000 as 999999.000000.
  doc.AddFormat("<P_Heating><W>%f</W></P_Heating>",
                std::min(std::max(heatingPower, kMinHeatingPower), kMaxHeatingPower));
  doc.Add(kPartClose);
  // These follow </Part>, so the connection size, fill flag and inlet and outlet ids are children
  // of <CreatePart>, not of the part. Booleans are sent as 1 or 0.
  doc.AddFormat("<ConnectionSize>%d</ConnectionSize>", connectionSize);
  doc.AddFormat("<Filled>%d</Filled>", filled ? 1 : 0);
  doc.AddFormat("<Inlet><ID>%d</ID></Inlet>", inletId);
  doc.AddFormat("<Outlet><ID>%d</ID></Outlet>", outletId);
  // The valve block, and with it <DrawValve>, is written only when all three valve keys are
  // non-empty. Otherwise drawValve has no effect on the request.
  if (IsGiven(valveUserCode) && IsGiven(valveProductFamilyKey) && IsGiven(valveProductKey)) {
    doc.AddFormat("<DrawValve>%d</DrawValve>", drawValve ? 1 : 0);
    doc.Add("<Valve>");
    doc.AddText(kUsercodeTemplate, valveUserCode);
    doc.AddText(kProductfamilykeyTemplate, valveProductFamilyKey);
    doc.AddText(kProductkeyTemplate, valveProductKey);
    doc.Add("</Valve>");
  }
  doc.Add(kCreatePartClose);
  return doc.Text();
}

std::string AirTerminalDeviceRequest(const char* qpdClass, const char* userCode, const char* productFamilyKey,
                                     const char* productKey, const char* typeDefine, int systemId,
                                     const acad::AcGePoint3d& position, const acad::AcGeVector3d& direction,
                                     const acad::AcGeVector3d& normal, double airFlow, int grilleAngle,
                                     int collarLength) {
  RequestDocument doc;
  doc.Add(kCreatePartOpen);
  AddProduct(doc, qpdClass, userCode, productFamilyKey, productKey);
  doc.Add(kPartOpen);
  doc.AddText(kTypeDefineTemplate, typeDefine);
  doc.AddFormat(kSystemIdTemplate, systemId);
  doc.AddPosition(position);
  doc.AddDirection(direction);
  doc.AddNormal(normal);
  doc.AddFormat("<qv_set><ls>%f</ls></qv_set>", airFlow);
  // A zero or negative grille angle or collar length leaves its element out entirely.
  if (grilleAngle > 0) doc.AddFormat("<GrilleAngle>%d</GrilleAngle>", grilleAngle);
  if (collarLength > 0) doc.AddFormat("<CollarLength>%d</CollarLength>", collarLength);
  doc.Add(kPartClose);
  doc.Add(kCreatePartClose);
  return doc.Text();
}

// Either argument may be null. With both given, <ConnectedTo> comes before the position; with
// neither, nothing is added.
std::string PipeEndText(const char* connectedPartId, const acad::AcGePoint3d* position) {
  RequestDocument doc;
  if (connectedPartId != nullptr) doc.AddText(kConnectedToTemplate, connectedPartId);
  if (position != nullptr) doc.AddPosition(*position);
  return doc.Text();
}

std::string PipeRequest(const char* connection1, const char* connection2, int systemId, int systemTypeId,
                        const acad::AcGeVector3d& normal, const char* seriesId, double diameter,
                        double bendCoefficient, bool locked, int hostVersion) {
  // Each connection text is wrapped in this template, so two pipe ends give two <Connection>
  // elements. A null end becomes an empty element.
  const char* const connectionTemplate = "<Connection>%s</Connection>";
  RequestDocument doc;
  doc.Add(kCreatePartOpen);
  doc.Add(kPartOpen);
  doc.Add("<Type><Define>EWAPART_DUCT</Define></Type>");
  // The connection texts are pipe end markup, not caller text.
  doc.AddFormat(connectionTemplate, connection1 ? connection1 : "");
  doc.AddFormat(connectionTemplate, connection2 ? connection2 : "");
  doc.Add(kSystemOpen);
  doc.AddFormat(kIdTemplate, systemId);
  doc.AddFormat(kTypeIdTemplate, systemTypeId);
  doc.Add(kSystemClose);
  doc.AddNormal(normal);
  doc.AddText("<Serie><ID>%s</ID></Serie>", seriesId);
  // The shape ID is always 0 in this request. The diameter goes through %f and so gets six
  // decimals.
  doc.AddFormat("<Shape><ID>%d</ID></Shape>", 0);
  doc.AddFormat("<Diameter>%f</Diameter>", diameter);
  // A zero coefficient leaves the bend element out. Otherwise hostVersion picks the name: 20090300
  // and above get LDCoefficient, and any lower version gets RDCoefficient.
  if (bendCoefficient != 0.0) {
    // Older hosts name the same coefficient after the radius.
    doc.AddFormat(hostVersion >= kLdCoefficientMinVersion ? "<Bend><LDCoefficient>%f</LDCoefficient></Bend>"
                                                          : "<Bend><RDCoefficient>%f</RDCoefficient></Bend>",
                  bendCoefficient);
  }
  // Only a locked pipe gets this element; an unlocked one sends nothing rather than a zero size.
  if (locked) doc.Add("<Locked><Size>1</Size></Locked>");
  doc.Add(kPartClose);
  doc.Add(kCreatePartClose);
  return doc.Text();
}

// Writes four line types with ids 1 to 4, all on the same layer. The first three carry a color and
// the fourth carries none.
std::string LinetypeDefinitionText(const char* layerName) {
  RequestDocument doc;
  const char* const linetypeClose = "</Linetype>";
  doc.Add("<Linetypedef>");
  doc.Add("<Linetype id=\"1\">");
  doc.AddText(kLayerTemplate, layerName);
  doc.Add("<Color>red</Color>");
  doc.Add(linetypeClose);
  doc.Add("<Linetype id=\"2\">");
  doc.AddText(kLayerTemplate, layerName);
  doc.Add("<Color>green</Color>");
  doc.Add(linetypeClose);
  doc.Add("<Linetype id=\"3\">");
  doc.AddText(kLayerTemplate, layerName);
  doc.Add("<Color>blue</Color>");
  doc.Add(linetypeClose);
  doc.Add("<Linetype id=\"4\">");
  doc.AddText(kLayerTemplate, layerName);
  doc.Add(linetypeClose);
  doc.Add("</Linetypedef>");
  return doc.Text();
}

std::string CustomObjectRequest(int systemId, const acad::AcGePoint3d& position,
                                const acad::AcGeVector3d& direction, const acad::AcGeVector3d& normal,
                                const char* customPartType, const char* productCode, const char* layerName) {
  RequestDocument doc;
  doc.Add(kCreatePartOpen);
  doc.Add(kPartOpen);
  doc.Add("<Type><Define>EWAPART_CUSTOM</Define></Type>");
  doc.AddFormat(kSystemIdTemplate, systemId);
  doc.AddPosition(position);
  doc.AddDirection(direction);
  doc.AddNormal(normal);
  // With no product code, <Productcode> is omitted and <ifcClassType> falls back to "Special". An
  // empty custom part type likewise becomes "Special".
  if (IsGiven(productCode)) doc.AddText("<Productcode>%s</Productcode>", productCode);
  doc.AddText("<CustomPartType>%s</CustomPartType>", IsGiven(customPartType) ? customPartType : kSpecialType);
  doc.AddText("<ifcClassType>%s</ifcClassType>", IsGiven(productCode) ? productCode : kSpecialType);
  // Unlike the product code and part type, the layer name has no fallback and is passed to AddText
  // as given.
  doc.AddText("<Geometry><Layer><Name>%s</Name></Layer></Geometry>", layerName);
  doc.Add(kPartClose);
  doc.Add(kCreatePartClose);
  return doc.Text();
}
