// The device import: every exported device becomes a record of the downloaded product database.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "workflow/export_values.h"
#include "platform/qbase640.h"
#include "platform/win.h"
#include "product_names.h"
#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "support/utilities.h"
#include "workflow/vx_conn.h"
#include "watched_download.h"
#include "web/web_access.h"

namespace {

using export_values::AppendByte;
using export_values::AppendFloat;
using export_values::AppendInt16;
using export_values::ChildDecimal;
using export_values::ChildInteger;

// Pairs a record attribute number with the export element whose text fills that attribute.
struct NumberedElement {
  std::int16_t number;
  const char* element;
};

// Each language's description goes under its own number. SetAttributesFromTable skips any element
// the device lacks or leaves empty.
constexpr NumberedElement kDescriptions[] = {
    {9550, "DescriptionFIN"}, {9551, "DescriptionSWE"}, {9552, "DescriptionGBR"}, {9553, "DescriptionDEU"},
    {9554, "DescriptionNOR"}, {9555, "DescriptionFRA"}, {9556, "DescriptionESP"}, {9557, "DescriptionITA"},
    {9558, "DescriptionPOL"}, {9559, "DescriptionDNK"}, {9560, "DescriptionCZE"}, {9561, "DescriptionPRT"},
    {9562, "DescriptionHUN"}, {9563, "DescriptionNLD"}, {9564, "DescriptionISL"}, {9565, "DescriptionEST"},
    {9566, "DescriptionLTU"}, {9567, "DescriptionLVA"}, {9568, "DescriptionRUS"}, {9569, "Description_FL"},
    {9570, "DescriptionSVK"}, {9571, "DescriptionBGR"}, {9572, "DescriptionROU"}, {9573, "DescriptionBIH"},
    {9574, "DescriptionHRV"}, {9590, "DescriptionSVN"}, {9591, "Description_AR"}, {9592, "DescriptionJPN"},
    {9593, "DescriptionCHN"}, {9594, "DescriptionTUR"}, {9595, "DescriptionUS"},
};

// The web links per country, filled the same way. The plain "qpdWeblink" is written under 8529 by
// WriteDevice, outside this table.
constexpr NumberedElement kWebLinks[] = {
    {8500, "qpdWeblinkFIN"}, {8501, "qpdWeblinkSWE"}, {8502, "qpdWeblinkDEU"}, {8503, "qpdWeblinkGBR"},
    {8504, "qpdWeblinkFRA"}, {8505, "qpdWeblinkNOR"}, {8506, "qpdWeblinkESP"}, {8507, "qpdWeblinkITA"},
    {8508, "qpdWeblinkPOL"}, {8509, "qpdWeblinkDNK"}, {8510, "qpdWeblinkPRT"}, {8511, "qpdWeblinkCZE"},
    {8512, "qpdWeblinkHUN"}, {8513, "qpdWeblinkNLD"}, {8514, "qpdWeblinkISL"}, {8515, "qpdWeblinkEST"},
    {8516, "qpdWeblinkLTU"}, {8517, "qpdWeblinkLVA"}, {8518, "qpdWeblinkRUS"}, {8520, "qpdWeblinkSVK"},
    {8521, "qpdWeblinkBGR"}, {8522, "qpdWeblinkROU"}, {8523, "qpdWeblinkBIH"}, {8524, "qpdWeblinkHRV"},
    {8525, "qpdWeblinkSVN"}, {8526, "qpdWeblinkCHN"}, {8527, "qpdWeblinkJPN"}, {8528, "qpdWeblinkTUR"},
    {8530, "qpdWeblinkCHE"}, {8531, "qpdWeblinkUKR"}, {8532, "qpdWeblinkAUT"}, {8533, "qpdWeblinkBEL"},
    {8534, "qpdWeblinkUS"},  {8535, "qpdWeblinkBRA"},
};

// Written under attribute 1503 of every record.
constexpr char kSupplier[] = "Brondel";
constexpr char kReportMessage[] = "AddDeviceToVexorProject";
constexpr char kReportFunction[] = "VxConn::AddDeviceFromXMLToDatabase";
// The eight sound levels, in this order. AppendLevels stores each one as a single byte.
constexpr const char* kLevels[] = {"Lw63", "Lw125", "Lw250", "Lw500", "Lw1000", "Lw2000", "Lw4000", "Lw8000"};

// An array of fixed-size elements on the C heap, grown one element at a time; released when it goes.
class RecordArray {
 public:
  RecordArray() = default;
  RecordArray(const RecordArray&) = delete;
  RecordArray& operator=(const RecordArray&) = delete;
  ~RecordArray() { std::free(items_); }
  // A nonzero return from AppendArrayItem counts as a failure. The thrown std::string reaches the
  // catch-all in AddDeviceFromXMLToDatabase, which reports it and ends the import.
  void Append(const std::string& element) {
    if (support::AppendArrayItem(&items_, &count_, static_cast<int>(element.size()), element.data()) != 0)
      throw std::string("Out of memory.");
  }
  // Frees the elements at once and nulls the pointer, so the destructor's later std::free gets
  // null and does nothing.
  void Release() {
    std::free(items_);
    items_ = nullptr;
    count_ = 0;
  }
  const void* items() const { return items_; }
  int count() const { return count_; }

 private:
  void* items_ = nullptr;
  int count_ = 0;
};

// The library takes an attribute's count as a signed 16-bit number: a longer text or array would reach it as
// another count (65,540 characters as 4), so it is refused before the record can be saved.
constexpr std::size_t kMaxAttributeCount = 32767;

// Refuses a count the library cannot take; `name` is the export's element the value came from.
void CheckCount(std::int16_t number, const char* name, std::size_t count, bool isText) {
  // 32767 elements or characters pass; 32768 throws length_error, which SetAttributesFromTable
  // rethrows rather than reports.
  if (count <= kMaxAttributeCount) return;
  throw std::length_error("Attribute " + std::to_string(number) + " (" + name + ") " +
                          (isText ? "is " + std::to_string(count) + " characters long"
                                  : "has " + std::to_string(count) + " elements") +
                          "; a database record holds at most " + std::to_string(kMaxAttributeCount) + ".");
}

void InsertText(QBHANDLE database, QBRECORD* record, std::int16_t number, const char* name, const std::string& text) {
  CheckCount(number, name, text.size(), true);
  // The count is the text's byte length with no terminator. CheckCount has just bounded it, so the
  // 16-bit cast keeps its value.
  qbinsertatt(database, record, number, text.data(), static_cast<std::int16_t>(text.size()));
}

// Writes the array under `number` and releases it at once.
void InsertArray(QBHANDLE database, QBRECORD* record, std::int16_t number, const char* name, RecordArray& array) {
  CheckCount(number, name, static_cast<std::size_t>(array.count()), false);
  // The array's element count, not its byte size, is passed as the attribute's count.
  qbinsertatt(database, record, number, array.items(), static_cast<std::int16_t>(array.count()));
  array.Release();
}

// The required child, or the given failure text when it is missing.
xml::Element Required(const xml::Element& parent, const char* name, const char* failure) {
  xml::Element child = parent.FirstChildElement(name, false);
  // Thrown as a std::string. The caller's catch-all prints it as the reason the import stopped.
  if (child.IsNull()) throw std::string(failure);
  return child;
}

int SetAttributesFromTable(QBHANDLE database, QBRECORD* record, const xml::Element& device,
                           const NumberedElement* table, std::size_t rows, const char* reportMessage) {
  try {
    // Rows are written in table order, each under its own number.
    for (std::size_t row = 0; row < rows; ++row) {
      const xml::Element element = device.FirstChildElement(table[row].element, false);
      if (element.IsNull()) continue;
      const std::string text = element.GetText(false);
      // An empty text is skipped, so no zero-length attribute is written.
      if (!text.empty()) InsertText(database, record, table[row].number, table[row].element, text);
    }
  } catch (const std::length_error&) {
    throw;  // a value the record cannot hold ends the import: the record must not be saved without it
  } catch (...) {
    // Any other failure is only reported, and the remaining rows of the table are not written. The
    // function returns 0 either way, so callers cannot tell.
    support::PrintCaughtException(reportMessage, __FILE__, __LINE__, reportMessage);
  }
  return 0;
}

int SetAttributeDescriptionNN(QBHANDLE database, QBRECORD* record, const xml::Element& device) {
  return SetAttributesFromTable(database, record, device, kDescriptions, sizeof kDescriptions / sizeof kDescriptions[0],
                                "SetAttributeDescriptionNN");
}

int SetAttributeWebLinkNN(QBHANDLE database, QBRECORD* record, const xml::Element& device) {
  return SetAttributesFromTable(database, record, device, kWebLinks, sizeof kWebLinks / sizeof kWebLinks[0],
                                "SetAttributeWebLinkNN");
}

// The library's own reason for the call that just failed, on a line of its own before the report that names
// the file: "Can't open qbase database" alone does not say whether the file is cut short, not a database or
// refused for its journal.
void PrintLibraryReason() {
  // Nothing is printed when the library gives no reason (null or empty).
  const char* reason = qblasterror();
  if (reason != nullptr && *reason != '\0') support::PrintToCommandLine("\n%s: %s\n", support::kProductTitle, reason);
}

// Deletes the file if it is there and downloads it anew (Escape stops it); false when the download failed,
// and then no file is left.
bool FetchFile(const std::string& address, const std::string& path, const char* fileName) {
  // A file left by an earlier run is removed before the download starts, so it is gone even when
  // that download fails.
  if (win::GetFileAttributesA(path.c_str()) != win::INVALID_FILE_ATTRIBUTES) win::DeleteFileA(path.c_str());
  return DownloadWatched(address.c_str(), path.c_str(), fileName) >= 0;
}

// The dimension block (22 bytes); returns "Fnc" as stored.
std::int16_t DimensionBlock(const xml::Element& dimensions, std::string& block) {
  // Layout, low byte first: Fnc, D1 and D2 as 16-bit integers (6 bytes), then Qvmin, Qvmax, the
  // bounded Dpmin and Dpmax as floats (16 bytes).
  const std::int64_t fnc = ChildInteger(dimensions, "Fnc");
  AppendInt16(block, fnc);
  AppendInt16(block, ChildInteger(dimensions, "D1"));
  AppendInt16(block, ChildInteger(dimensions, "D2"));
  const float qvmin = ChildDecimal(dimensions, "Qvmin");
  const float qvmax = ChildDecimal(dimensions, "Qvmax");
  const float dpmin = ChildDecimal(dimensions, "Dpmin");
  const float dpmax = ChildDecimal(dimensions, "Dpmax");
  AppendFloat(block, qvmin);
  AppendFloat(block, qvmax);
  // Dpmin is stored raised by BoundDpmin. (0, 15) stores 0.1, (0, 30) stores 1.0 and (0.5, 30)
  // stores 1.0.
  AppendFloat(block, export_values::BoundDpmin(dpmin, dpmax));
  AppendFloat(block, dpmax);
  // Returns Fnc cut to 16 bits, exactly as AppendInt16 stored it. An Fnc of 65546 comes back as
  // 10, so the curve choice in WriteDevice matches the stored block.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(fnc) & 0xFFFF));
}

void AppendLevels(std::string& element, const xml::Element& source) {
  for (const char* level : kLevels) AppendByte(element, ChildInteger(source, level));
}

// Writes one device's record; *record holds it while it is written (released by the caller).
void WriteDevice(QBHANDLE database, const QBCLASSID& classId, QBRECORD* record, const xml::Element& device,
                 const std::string& key) {
  qbdeleterec(database, &classId, key.c_str());
  *record = qbcreaterec(database, &classId, key.c_str());
  if (*record == nullptr) throw std::string("Can't create qbase record for device.");

  // Attribute 1150 gets one 16-bit zero (count 1).
  const std::int16_t zero = 0;
  qbinsertatt(database, record, 1150, &zero, 1);
  InsertText(database, record, 1503, "supplier", kSupplier);

  const xml::Element productCode =
      Required(device, "ProductCodeALL", "Mandatory parameter 'ProductCodeALL' is not defined.");
  InsertText(database, record, 1562, "ProductCodeALL", productCode.GetText());

  const xml::Element description =
      Required(device, "DescriptionGBR", "Mandatory parameter 'DescriptionGBR' is not defined.");
  // DescriptionGBR must be present and non-empty. It is not written here:
  // SetAttributeDescriptionNN writes it under 9553 with the other languages.
  if (description.GetText(false).empty()) throw std::string("Mandatory parameter 'DescriptionGBR' is empty.");
  SetAttributeDescriptionNN(database, record, device);

  const xml::Element webLink = device.FirstChildElement("qpdWeblink", false);
  if (!webLink.IsNull()) InsertText(database, record, 8529, "qpdWeblink", webLink.GetText());
  SetAttributeWebLinkNN(database, record, device);

  const xml::Element marketArea = device.FirstChildElement("MarketArea", false);
  if (!marketArea.IsNull()) InsertText(database, record, 1512, "MarketArea", marketArea.GetText());

  const xml::Element qmodel = Required(device, "QModelID", "Mandatory parameter 'QModelID' is not defined.");
  const std::string qmodelText = qmodel.GetText(false);
  if (qmodelText.empty()) throw std::string("Mandatory parameter 'QModelID' is empty.");
  // QModelKey keeps 30 characters and upper-cases ASCII letters, so "abc-12" becomes "ABC-12".
  const std::string qmodelKey = export_values::QModelKey(qmodelText);
  InsertText(database, record, 1525, "QModelID", qmodelKey);
  // The key must name a "QMD" record in the downloaded database. The found record is only tested
  // for null, so it is released at once.
  QBRECORD found = qbfindrec(database, "QMD", qmodelKey.c_str(), 0);
  qbreleaserec(found);
  if (found == nullptr) throw "Can't find qmodel " + qmodelKey + " in a database.";

  const xml::Element parameters = device.FirstChildElement("QmodelParams", false);
  if (!parameters.IsNull()) InsertText(database, record, 1507, "QmodelParams", export_values::ParameterText(parameters));

  const xml::Element dimensions =
      Required(device, "AirDeviceDimData", "Parameter 'AirDeviceDimData' is not defined.");
  std::string block;
  const std::int16_t fnc = DimensionBlock(dimensions, block);
  // The 22-byte block counts as one element.
  qbinsertatt(database, record, 1650, block.data(), 1);

  // Fnc 10 or 110 takes a single Qv/Dp point and 20 or 120 takes an array of curves. Any other Fnc
  // writes neither attribute.
  if (fnc == 10 || fnc == 110) {
    const xml::Element curve = Required(device, "DpCurve", "Parameter 'DpCurve' is not defined.");
    std::string point;
    AppendFloat(point, ChildDecimal(curve, "Qv"));
    AppendFloat(point, ChildDecimal(curve, "Dp"));
    qbinsertatt(database, record, 1651, point.data(), 1);
  } else if (fnc == 20 || fnc == 120) {
    RecordArray curves;
    for (const xml::Element& curve : device.ChildElements("aDpCurves")) {
      const float a = ChildDecimal(curve, "A");
      const float dp = ChildDecimal(curve, "Dp");
      const float qv = ChildDecimal(curve, "Qv");
      std::string element;
      // Each 12-byte element is stored as A, Qv, Dp, which is not the order the values were read
      // in.
      AppendFloat(element, a);
      AppendFloat(element, qv);
      AppendFloat(element, dp);
      curves.Append(element);
    }
    // The curves are required only for Fnc 20 or 120.
    if (curves.count() == 0) throw std::string("Parameter 'aDpCurves' is not defined");
    InsertArray(database, record, 1652, "aDpCurves", curves);
  }

  RecordArray points;
  for (const xml::Element& source : device.ChildElements("QvDpLwPoints")) {
    std::string element;
    // Each point is 8 float bytes followed by the 8 level bytes, 16 in all.
    AppendFloat(element, ChildDecimal(source, "Qv"));
    AppendFloat(element, ChildDecimal(source, "Dp"));
    AppendLevels(element, source);
    points.Append(element);
  }
  // Points, like the damping levels below, are optional: with none, the attribute is not written.
  if (points.count() > 0) InsertArray(database, record, 1653, "QvDpLwPoints", points);

  RecordArray damping;
  for (const xml::Element& source : device.ChildElements("dLw")) {
    std::string element;
    AppendLevels(element, source);
    damping.Append(element);
  }
  if (damping.count() > 0) InsertArray(database, record, 1654, "dLw", damping);

  RecordArray shapes;
  for (const xml::Element& shape : device.ChildElements("Shape")) {
    std::string element;
    // Each Shape text is read as an integer and stored in two bytes: "3" gives 03 00.
    AppendInt16(element, export_values::ReadInteger(shape.GetText()));
    shapes.Append(element);
  }
  // At least one Shape is required. This is the last attribute written, so a failure here comes
  // after every other one was inserted.
  if (shapes.count() == 0) throw std::string("Parameter 'Shape' is not defined.");
  InsertArray(database, record, 1110, "Shape", shapes);
}

// The records saved on `database` are committed when it is closed, and a close tells nobody when that last
// write fails. So once it is closed, the file is opened again and each saved record must be found there;
// otherwise the import failed, whatever the saves said.
void CheckSavedRecords(const std::string& dictionaryPath, const std::string& databasePath,
                       const std::string& className, const std::vector<std::string>& savedKeys) {
  // Nothing was saved, so the file is not reopened.
  if (savedKeys.empty()) return;
  const QBHANDLE reopened = qbopendatabase(dictionaryPath.c_str(), databasePath.c_str(), 0);
  if (reopened < 0) {
    PrintLibraryReason();
    throw "Can't open qbase database " + dictionaryPath + " " + databasePath;
  }
  bool allThere = true;
  for (const std::string& key : savedKeys) {
    QBRECORD found = qbfindrec(reopened, className.c_str(), key.c_str(), 0);
    // Every key is looked up even after a miss, so each found record is released.
    allThere = allThere && found != nullptr;
    qbreleaserec(found);
  }
  qbclosedatabase(reopened);
  // The same text as a failed save, since the record did not persist.
  if (!allThere) throw std::string("Can'save device database record.");
}

}  // namespace

// Returns 0 only when every device was written, saved and found again after the close, and its
// attributes were set; otherwise it returns -1.
int VxConn::AddDeviceFromXMLToDatabase(const char* commandWord) {
  if (deviceElement.IsNull()) return -1;
  // The silencer class is used only for the command word. Any other word gives an empty class
  // name, which is then passed to ddq_classsymboltoID.
  const std::string className =
      commandWord != nullptr && std::strcmp(commandWord, product_names::kCommandWord) == 0 ? product_names::kSilencerClass
                                                                                            : "";
  const std::string dictionaryPath = std::string(workFolder) + "/output.ddq";
  const std::string databasePath = std::string(workFolder) + "/output.qpd";
  int result = -1;
  QBHANDLE dictionary = -1;
  QBHANDLE database = -1;
  QBRECORD record = nullptr;
  std::string lastKey;
  std::vector<std::string> savedKeys;
  try {
    const xml::Element root = sessionDocument.FirstChildElement();
    const std::string dictionaryAddress = root.FirstChildElement("DdqFileUrl").GetText();
    if (!FetchFile(dictionaryAddress, dictionaryPath, "output.ddq"))
      throw "Can't download Vexor database dictionary " + dictionaryAddress;
    const std::string databaseAddress = root.FirstChildElement("QpdFileUrl").GetText();
    if (!FetchFile(databaseAddress, databasePath, "output.qpd")) throw "Can't download Vexor database " + databaseAddress;

    // The dictionary handle serves only to turn the class symbol into an id. The database is
    // opened with the dictionary's path as well.
    dictionary = ddq_opendatabase(dictionaryPath.c_str(), 1, 0);
    if (dictionary < 0) {
      PrintLibraryReason();
      throw "Can't open qbase database dictionary " + dictionaryPath;
    }
    database = qbopendatabase(dictionaryPath.c_str(), databasePath.c_str(), 0);
    if (database < 0) {
      PrintLibraryReason();
      throw "Can't open qbase database " + dictionaryPath + " " + databasePath;
    }

    // Devices are written in document order. deviceElement ends on the last one saved, which is
    // the device whose family key GetResultsFromConfigurator checked.
    for (const xml::Element& device : root.ChildElements("device")) {
      QBCLASSID classId = 0;
      // A zero return is taken as failure.
      if (ddq_classsymboltoID(dictionary, className.c_str(), &classId) == 0)
        throw std::string("Can't get device class id.");
      const xml::Element id = Required(device, "ID", "Parameter 'ID' is not defined.");
      // lastKey outlives the loop. It becomes the ProductFamilyKey and ProductKey below, even when
      // that device then failed.
      lastKey = id.GetText();
      WriteDevice(database, classId, &record, device, lastKey);
      // A failed save leaves `record` set, so it is released after the catch.
      if (qbsaverec(database, record) < 0) {
        PrintLibraryReason();
        throw std::string("Can'save device database record.");
      }
      savedKeys.push_back(lastKey);
      deviceElement = device;
      qbreleaserec(record);
      record = nullptr;
    }
    result = 0;
  } catch (...) {
    support::PrintCaughtException(kReportMessage, __FILE__, __LINE__, kReportFunction);
  }

  // `record` is non-null only when a failure came between its creation and its release in the
  // loop.
  if (record != nullptr) qbreleaserec(record);
  if (dictionary >= 0) ddq_releasedatabase(dictionary);
  // The database must be closed before the check: per CheckSavedRecords, the saves are committed
  // only by the close.
  if (database >= 0) qbclosedatabase(database);
  try {
    // Verification runs only when the loop finished without a failure.
    if (result == 0) CheckSavedRecords(dictionaryPath, databasePath, className, savedKeys);
  } catch (...) {
    support::PrintCaughtException(kReportMessage, __FILE__, __LINE__, kReportFunction);
    result = -1;
  }
  // These attributes are set even after a failure, so deviceElement always carries the class name
  // and the last key attempted.
  try {
    deviceElement.SetAttribute("QPDClassName", className);
    deviceElement.SetAttribute("ProductFamilyKey", lastKey);
    deviceElement.SetAttribute("ProductKey", lastKey);
    // A user code already on the device is kept; otherwise the first free code for the class is
    // taken.
    if (!deviceElement.HasAttribute("UserCode"))
      deviceElement.SetAttribute("UserCode", GetFirstFreeUserCode(className.c_str(), ""));
  } catch (...) {
    // A host that refuses a part's user code: the device has none, and the installation must not run.
    support::PrintCaughtException(kReportMessage, __FILE__, __LINE__, kReportFunction);
    result = -1;
  }
  return result;
}
