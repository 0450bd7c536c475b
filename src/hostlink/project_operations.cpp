// VXComUtils: the project as a whole, product data, binary variables, connections, packages, erasing parts,
// and a part's coordinate system.
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "drawing/text_utils.h"
#include "platform/acad/database.h"
#include "platform/acad/host.h"
#include "platform/win/error.h"
#include "platform/win/files.h"
#include "platform/win/message_box.h"
#include "hostlink/request_text.h"
#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "hostlink/vx_com_utils.h"

namespace {

constexpr char kVersionRequired[] = "Vexor version %d or newer is required.";
constexpr char kProjectNotOpen[] = "Vexor project is not open. Please, open Vexor project.";
// Read with an empty part id in CheckVexorProject; an empty value there means no project is open.
constexpr char kProjectFilePath[] = "/dwg/epjfilename";
// A "no check" flag: EnableProjectFileAccessCheck writes 1 here to turn the check off and 0 to
// turn it on.
constexpr char kNoFileAccessCheckPath[] = "/dwg/flag/noPrjFileAccessCheck";
// Hosts reporting a lower version get no write to the flag above.
constexpr int kFileAccessCheckVersion = 20090300;

// The binary variable slot that AddDeviceToVexorProject fills with product data and names in its
// request.
constexpr int kProductDataVariable = 0;
// Bytes sent per setBinVariableData call; each chunk travels as twice as many hex characters, so
// 10240 bytes become 20480 characters.
constexpr int kChunkBytes = 10240;

// A file opened for reading, closed at the end of the scope.
struct ReadFileHandle {
  // May hold INVALID_HANDLE_VALUE when opening failed; the destructor then closes nothing.
  win::HANDLE handle;
  ~ReadFileHandle() {
    if (handle != win::INVALID_HANDLE_VALUE) win::CloseHandle(handle);
  }
};

// Negative results of the file form of BinVariableSetData, with kNoData also from the data form;
// they differ from the -1 returned when there is no server.
constexpr int kNoData = -4;
constexpr int kCannotOpenFile = -6;
constexpr int kCannotAllocate = -7;
constexpr int kCannotRead = -8;

struct ClassDefine {
  const char* productClass;
  const char* typeDefine;
};
// Searched by exact, case-sensitive name in GetTypeDefineByQPDClassName; a class missing here is
// reported and yields "".
constexpr ClassDefine kClassDefines[] = {
    {"hZoneValveType", "EWAPART_ZONEVALVE"}, {"hStopValveType", "EWAPART_STOPVALVE"},
    {"dSupplyType", "EWAPART_SUPPLY"},       {"dExtractType", "EWAPART_EXTRACT"},
    {"dOutdoorType", "EWAPART_OUTDOOR"},     {"dExhaustType", "EWAPART_EXHAUST"},
    {"dSilencerType", "EWAPART_SILENCER"},
};

// A caller text for a request, escaped; "" for none.
std::string Escaped(const char* text) { return text == nullptr ? std::string() : RequestText::FormatEscaped("%s", text); }

// Passes this file and line, so each report points at the catch that made it.
#define REPORT_CAUGHT(message, function) support::PrintCaughtException(message, __FILE__, __LINE__, function)

}  // namespace

// Returns true only when a server exists, its version reaches requiredVersion and a project file
// path is set. The first failing test picks the message, which goes both to the command line and
// to a task-modal warning box.
bool VXComUtils::CheckVexorProject(int requiredVersion) {
  if (!server) return false;
  VXComLogGuard silence(this, false, false, false);
  std::string message;
  if (GetVexorVersion() < requiredVersion) {
    message = support::FormatString(kVersionRequired, requiredVersion);
  } else if (GetPartAtt<std::string>("", kProjectFilePath, false).empty()) {
    message = kProjectNotOpen;
  }
  if (message.empty()) return true;
  support::PrintToCommandLine("\n%s: %s\n", support::kProductTitle, message.c_str());
  win::MessageBoxA(acad::adsw_acadMainWnd(), message.c_str(), support::kProductTitle,
                   win::MB_OK | win::MB_ICONWARNING | win::MB_TASKMODAL);
  return false;
}

// Without a server, or with an older host, the flag is left alone. Enabling writes 0 and disabling
// writes 1, because the attribute names the absence of the check.
void VXComUtils::EnableProjectFileAccessCheck(bool enable) {
  if (!server) return;
  if (GetVexorVersion() >= kFileAccessCheckVersion) SetPartAtt<int>("", kNoFileAccessCheckPath, enable ? 0 : 1, true);
}

// Stages the data in binary variable kProductDataVariable, sends one ManageProductData Add request
// naming the file, that variable or both, then frees the variable. On success it returns the
// host's non-negative result; on failure it logs and returns the last code seen: -1, the nonzero
// code of BinVariableSetData, or the host's negative result.
int VXComUtils::AddDeviceToVexorProject(const char* qpdFilename, const void* data, int dataLength,
                                        const char* qpdClass, const char* userCode, const char* productFamilyKey,
                                        const char* productKey, const char* extraRequest) {
  if (!server) return -1;
  int result = -1;
  try {
    // Data counts only when non-null with a positive length; otherwise no variable is touched and
    // the request has no binvar element.
    const bool sendData = data != nullptr && dataLength > 0;
    if (sendData) {
      result = BinVariableSetData(kProductDataVariable, data, dataLength);
      // result keeps this code, and the catch below returns it.
      if (result != 0) throw std::string("Can't set data to binary variable ") + GetLastErrorText();
    }
    RequestText request;
    request.Append("<ManageProductData>");
    request.Append("<Function><Name>Add</Name></Function>");
    if (qpdFilename != nullptr) request.AppendFormat("<QPD><Filename>%s</Filename></QPD>", Escaped(qpdFilename).c_str());
    if (sendData) request.AppendFormat("<QPD><binvar>%d</binvar></QPD>", kProductDataVariable);
    request.AppendFormat("<QPDClass><Name>%s</Name></QPDClass>", Escaped(qpdClass).c_str());
    request.AppendFormat("<Usercode>%s</Usercode>", Escaped(userCode).c_str());
    request.AppendFormat("<Productfamilykey>%s</Productfamilykey>", Escaped(productFamilyKey).c_str());
    if (productKey != nullptr) request.AppendFormat("<Productkey>%s</Productkey>", Escaped(productKey).c_str());
    if (extraRequest != nullptr) request.Append(extraRequest);  // request markup of the caller's, kept as it is
    request.Append("</ManageProductData>");

    result = server->manageProductData(request.c_str());
    std::string failure;
    // Read before FreeBinVariable, whose own failure would replace the last error text.
    if (result < 0) failure = GetLastErrorText();
    // The variable is freed whether or not the add succeeded. A failing free throws first, so its
    // message wins over the add failure while result still holds the host's answer.
    if (sendData && FreeBinVariable(kProductDataVariable) != 0)
      throw std::string("Can't free binary variable ") + GetLastErrorText();
    if (result < 0) throw std::string("Can not add device to Vexor project ") + failure;
    return result;
  } catch (...) {
    REPORT_CAUGHT("Failed to add device to Vexor project.", "VXComUtils::AddDeviceToVexorProject");
    return result;
  }
}

// Sizes the variable to length, then sends the bytes as hex chunks at growing offsets. For
// example, 25000 bytes go as 10240, 10240 and 4520 bytes at offsets 0, 10240 and 20480. It returns
// 0, kNoData, or the first nonzero chunk result, and later chunks are then not sent. A failing
// resize throws, so callers need a handler.
int VXComUtils::BinVariableSetData(int variable, const void* data, int length) {
  if (!server) return -1;
  if (data == nullptr || length <= 0) return kNoData;
  if (server->setBinVariableSize(variable, length) != 0) throw "";
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (int offset = 0; offset < length; offset += kChunkBytes) {
    // The last chunk takes only the bytes left.
    const int chunk = length - offset < kChunkBytes ? length - offset : kChunkBytes;
    RequestText hex;
    hex.AppendHex(bytes + offset, static_cast<std::size_t>(chunk));
    const int result = server->setBinVariableData(variable, offset, hex.c_str());
    if (result != 0) return result;
  }
  return 0;
}

// Loads the whole file into memory and hands it to the data form. Each failing step sets its own
// negative code before throwing, and the catch logs and returns that code.
int VXComUtils::BinVariableSetData(int variable, const char* filePath) {
  if (!server) return -1;
  if (filePath == nullptr || *filePath == '\0') return kNoData;
  int result = -1;
  try {
    const ReadFileHandle file{win::CreateFileA(filePath, win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                               win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr)};
    const bool opened = file.handle != win::INVALID_HANDLE_VALUE;
    win::DWORD high = 0;
    const win::DWORD low = opened ? win::GetFileSize(file.handle, &high) : win::INVALID_FILE_SIZE;
    // INVALID_FILE_SIZE can be the real low word of a large file, so only a set last error marks
    // GetFileSize as failed.
    if (!opened || (low == win::INVALID_FILE_SIZE && win::GetLastError() != win::ERROR_SUCCESS)) {
      result = kCannotOpenFile;
      throw std::string("Can't open file ") + filePath;
    }
    // Joins the two 32-bit halves: a high word of 1 and a low word of 16 give 4294967312 bytes,
    // which the limit below rejects.
    const std::uint64_t fileSize = (static_cast<std::uint64_t>(high) << 32) | low;
    std::vector<unsigned char> content;
    try {
      // The data form takes an int length: a larger file cannot be held.
      if (fileSize > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) throw std::bad_alloc();
      content.resize(static_cast<std::size_t>(fileSize) + 1);  // one zero byte past the end, never sent
    } catch (const std::bad_alloc&) {
      // Files that are too large land here too, through the bad_alloc thrown above.
      result = kCannotAllocate;
      throw std::string("Can't allocate memory to load file ") + filePath;
    }
    const auto size = static_cast<std::size_t>(fileSize);
    win::DWORD read = 0;
    // A short read also counts as failure; the cast to DWORD is exact because size is at most
    // INT_MAX.
    if (!win::ReadFile(file.handle, content.data(), static_cast<win::DWORD>(size), &read, nullptr) || read < size) {
      result = kCannotRead;
      throw std::string("Can't read data from file ") + filePath;
    }
    result = BinVariableSetData(variable, content.data(), static_cast<int>(size));
    return result;
  } catch (...) {
    REPORT_CAUGHT("Failed to set bin variable data.", "VXComUtils::BinVariableSetData");
    return result;
  }
}

int VXComUtils::FreeBinVariable(int variable) {
  if (!server) return -1;
  return server->freeBinVariable(variable);
}

// A null name counts as ""; any name not in kClassDefines is logged and gives "".
std::string VXComUtils::GetTypeDefineByQPDClassName(const char* qpdClass) {
  if (!server) return "";
  try {
    const std::string name = qpdClass != nullptr ? qpdClass : "";
    for (const ClassDefine& row : kClassDefines)
      if (name == row.productClass) return row.typeDefine;
    throw std::string("Unknown qpd class for valve ") + name;
  } catch (...) {
    REPORT_CAUGHT("Failed to get type define by QPD class name", "VXComUtils::GetTypeDefineByQPDClassName");
    return "";
  }
}

// Reads the targets of at most the first two connections. Both outputs are cleared first, so a
// failed lookup leaves them empty. With validOnly, ids "" and "0" are cleared as well.
void VXComUtils::GetTwoConnectedParts(const std::string& partId, std::string& first, std::string& second,
                                      bool validOnly) {
  first.clear();
  second.clear();
  if (!server) return;
  try {
    const double count = GetPartAtt<double>(partId, "Count(/Part/Connection)", true);
    if (count > 0) first = GetPartAtt<std::string>(partId, "/Part/Connection[0]/ConnectedTo", true);
    if (count > 1) second = GetPartAtt<std::string>(partId, "/Part/Connection[1]/ConnectedTo", true);
  } catch (...) {
    REPORT_CAUGHT("GetConnectedParts : Failed to get parts connected to segment.", "VXComUtils::GetTwoConnectedParts");
    // Returns before the validity filter; an exception after the first lookup leaves first filled
    // and unfiltered.
    return;
  }
  if (validOnly) {
    if (!IsValidPartId(first)) first.clear();
    if (!IsValidPartId(second)) second.clear();
  }
}

// Adds to parts without clearing it, so results build up across calls, and ids found before a
// failing lookup stay added.
void VXComUtils::GetAllConnectedParts(const std::string& partId, PartIdSet& parts, bool validOnly) {
  if (!server) return;
  try {
    const double count = GetPartAtt<double>(partId, "Count(/Part/Connection)", true);
    // count arrives as a double and i runs while below it, so 2.0 visits connections 0 and 1.
    for (int i = 0; i < count; ++i) {
      const std::string path = "/Part/Connection[" + std::to_string(i) + "]/ConnectedTo";
      const std::string connected = GetPartAtt<std::string>(partId, path.c_str(), true);
      if (!validOnly || IsValidPartId(connected)) parts.insert(connected);
    }
  } catch (...) {
    REPORT_CAUGHT("Failed to get connected parts", "VXComUtils::GetAllConnectedParts");
  }
}

bool VXComUtils::IsPartTypeID(const std::string& partId, int typeId) {
  if (!server) return false;
  // With -1 as the default, a typeId of -1 matches whenever the default is returned.
  return GetPartAttOrDefault<int>(partId, "/Part/Type/ID", -1) == typeId;
}

bool VXComUtils::IsPartTypeDefine(const std::string& partId, const char* define) {
  if (!server || define == nullptr) return false;
  return GetPartAtt<std::string>(partId, "/Part/Type/Define", false) == define;
}

// Needs no host: "" and "0" are the two ids treated as no part.
bool VXComUtils::IsValidPartId(const std::string& partId) { return !partId.empty() && partId != "0"; }

// Uses the object's database handle, written as hexadecimal text, as the part id. It returns ""
// when there is no server or the handle does not fit 32 wide characters.
std::string VXComUtils::GetPartIdFromObjectId(const acad::AcDbObjectId& objectId) {
  if (!server) return "";
  wchar_t text[32];
  if (!objectId.handle().getIntoAsciiBuffer(text, 32)) return "";
  std::string id;
  for (const wchar_t* c = text; *c != 0 && id.size() < 31; ++c) id += static_cast<char>(*c);  // hexadecimal digits
  return id;
}

// Joins with single spaces, skips empty ids and keeps the set's iteration order: {"", "1A", "2B"}
// gives "1A 2B".
std::string VXComUtils::JoinPartIds(const PartIdSet& parts) {
  std::string joined;
  for (const std::string& id : parts) {
    if (id.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += id;
  }
  return joined;
}

// A null list is a no-op that returns 0; a host refusal is logged and gives -1.
int VXComUtils::EraseParts(const char* partIdList) {
  if (!server) return -1;
  if (partIdList == nullptr) return 0;
  try {
    // Escaped like every other text of a request: part ids are hexadecimal, so a valid list stays the same,
    // and no list can change the document around it.
    RequestText request;
    request.Append("<ErasePart>");
    request.AppendFormat("<PartList>%s</PartList>", Escaped(partIdList).c_str());
    request.Append("</ErasePart>");
    if (server->erasePart(request.c_str()) != 0) throw std::string("Vexor did not erase ") + partIdList + ": " + GetLastErrorText();
    return 0;
  } catch (...) {
    REPORT_CAUGHT("Failed to erase parts", "VXComUtils::EraseParts");
    return -1;
  }
}

// An empty set returns 0 without sending a request.
int VXComUtils::EraseParts(const PartIdSet& parts) {
  if (!server) return -1;
  if (parts.empty()) return 0;
  return EraseParts(JoinPartIds(parts).c_str());
}

// Appends the ids of the package's space-separated part list to parts without clearing it; returns
// 0, or -1 after a logged failure.
int VXComUtils::GetPackageList(const std::string& partId, PartIdSet& parts) {
  if (!server) return -1;
  try {
    const std::string list = GetPartAtt<std::string>(partId, "/Part/Package/PartList", true);
    for (const std::string& id : VXUtils::Split(list, " ")) parts.insert(id);
    return 0;
  } catch (...) {
    REPORT_CAUGHT("Can't get Vexor product package", "VXComUtils::GetPackageList");
    return -1;
  }
}

int VXComUtils::SetPackageList(const std::string& partId, const PartIdSet& parts) {
  if (!server) return -1;
  // An empty part id is a no-op that returns 0; an empty set writes an empty list.
  if (partId.empty()) return 0;
  try {
    SetPartAtt<std::string>(partId, "/Part/Package/PartList", JoinPartIds(parts), true);
    return 0;
  } catch (...) {
    REPORT_CAUGHT("Can't set Vexor product package", "VXComUtils::SetPackageList");
    return -1;
  }
}

std::string VXComUtils::GetPackageMainPart(const std::string& partId) {
  if (!server) return "";
  VXComLogGuard silence(this, false, false, false);
  return GetPartAttOrDefault(partId, "/part/package/mainpart", "");
}

// Block references give their block transform. Other objects get a coordinate system from the
// part's WCS position, direction and normal, with y = z × x. Any failure leaves the
// default-constructed AcGeMatrix3d, which is the identity.
acad::AcGeMatrix3d VXComUtils::GetTransformationMatrix(const acad::AcDbObjectId& objectId) {
  acad::AcGeMatrix3d matrix;
  if (!server) return matrix;
  acad::AcDbObject* object = nullptr;
  try {
    if (acad::acdbOpenObject(object, objectId, acad::AcDb::kForRead) != acad::eOk) {
      // Reset so the close at the end is skipped for an object that never opened.
      object = nullptr;
      throw "Can't open object for reading";
    }
    if (const auto* reference = dynamic_cast<const acad::AcDbBlockReference*>(object)) {
      matrix = reference->blockTransform();
    } else {
      // An object whose handle gives no id keeps the identity matrix.
      const std::string partId = GetPartIdFromObjectId(objectId);
      if (!partId.empty()) {
        const auto origin = GetPartAtt<acad::AcGePoint3d>(partId, "/Part/Position/WCS", true);
        const auto xAxis = GetPartAtt<acad::AcGeVector3d>(partId, "/Part/Direction/WCS", true);
        const auto zAxis = GetPartAtt<acad::AcGeVector3d>(partId, "/Part/Normal/WCS", true);
        matrix.setCoordSystem(origin, xAxis, zAxis.crossProduct(xAxis), zAxis);
      }
    }
  } catch (...) {
    REPORT_CAUGHT("Can't set transformation matrix from object", "VXComUtils::GetTransformationMatrix");
  }
  // Closed after the catch, so the object is released on both the normal and the failing path.
  if (object != nullptr) object->close();
  return matrix;
}
