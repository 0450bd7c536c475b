// Attribute access by path: typed reads and writes over the server's text attributes, and GetAttributes.
#include <cstdint>
#include <sstream>

#include "platform/acad/geometry.h"
#include "support/caught_exception.h"
#include "hostlink/vx_com_utils.h"
#include "xml/element.h"

namespace {

// These are thrown as bare C strings for a nonzero server result. The catch (...) blocks below
// rethrow whatever arrived, so a caller that asks for raising gets a const char* for server
// failures and a std::string for conversion failures.
const char* const kReadFailed = "VXComUtils::GetPartAtt";
const char* const kReadOrDefaultFailed = "VXComUtils::GetPartAttOrDefault";
const char* const kWriteFailed = "VXComUtils::SetPartAtt";
const char* const kNotText = "Could not convert value to text";

// Formatted extraction: leading blanks skipped, trailing characters ignored. Raises the conversion text.
template <typename T>
void ConvertFromText(const std::string& text, T& value) {
  // Uses stream extraction, so for an int the text " 42x" gives 42 and "x42" fails and raises. The
  // stream's fail state is the only check made.
  std::istringstream in(text);
  in >> value;
  if (in.fail()) throw std::string("Could not convert \"" + text + "\" to target type");
}

// For std::string this plain overload is chosen over the template, so the whole text is kept,
// blanks included, instead of being cut at the first blank as operator>> would.
void ConvertFromText(const std::string& text, std::string& value) { value = text; }

// Points and vectors: three extractions; a number that is not there stays 0.
template <typename T>
void ConvertTriple(const std::string& text, T& value) {
  double x = 0, y = 0, z = 0;
  std::istringstream in(text);
  in >> x >> y >> z;
  // For example "1.5 2" gives (1.5, 2, 0). Nothing is ever raised here, so text with no leading
  // number becomes the origin.
  value = T(x, y, z);
}

void ConvertFromText(const std::string& text, acad::AcGePoint3d& value) { ConvertTriple(text, value); }
void ConvertFromText(const std::string& text, acad::AcGeVector3d& value) { ConvertTriple(text, value); }

}  // namespace

// ---- Result form ----

namespace {

template <typename T>
int ReadInto(VexoComSrv* server, const std::string& partId, const char* path, T& value, bool throwOnError) {
  // Starts at -1 so that an exception before the server answers still returns the unbound code.
  // After a read it holds the server's code, which is what comes back when throwOnError is false.
  int result = -1;
  std::string text;
  try {
    result = server ? server->getPartAtt(partId.c_str(), path, text) : -1;
    if (result != 0) throw kReadFailed;
    // Runs only after a zero result. Its raised text, like the server failure above, is swallowed
    // when throwOnError is false.
    ConvertFromText(text, value);
  } catch (...) {
    if (throwOnError) throw;
  }
  return result;
}

}  // namespace

int VXComUtils::GetPartAtt(const std::string& partId, const char* path, int& value, bool throwOnError) {
  return ReadInto(server.get(), partId, path, value, throwOnError);
}

int VXComUtils::GetPartAtt(const std::string& partId, const char* path, std::string& value, bool throwOnError) {
  return ReadInto(server.get(), partId, path, value, throwOnError);
}

// ---- Value form: on a failure without raising, the fallback (the returned text, 0, or the origin) ----

namespace {

template <typename T>
T ReadValue(VexoComSrv* server, const std::string& partId, const char* path, bool throwOnError, T fallback) {
  std::string text;
  try {
    const int result = server ? server->getPartAtt(partId.c_str(), path, text) : -1;
    if (result != 0) throw kReadFailed;
    T value{};
    ConvertFromText(text, value);
    return value;
  } catch (...) {
    if (throwOnError) throw;
  }
  // Reached only from the catch block with throwOnError false, so any failure, from the server or
  // from conversion, gives the caller's fallback rather than a partly built value.
  return fallback;
}

}  // namespace

template <>
std::string VXComUtils::GetPartAtt<std::string>(const std::string& partId, const char* path, bool throwOnError) {
  // The fallback text is what the server returned: read it here so a nonzero result still gives it.
  std::string text;
  try {
    const int result = server ? server->getPartAtt(partId.c_str(), path, text) : -1;
    if (result != 0) throw kReadFailed;
  } catch (...) {
    if (throwOnError) throw;
  }
  return text;
}

template <>
double VXComUtils::GetPartAtt<double>(const std::string& partId, const char* path, bool throwOnError) {
  return ReadValue<double>(server.get(), partId, path, throwOnError, 0.0);
}

template <>
acad::AcGePoint3d VXComUtils::GetPartAtt<acad::AcGePoint3d>(const std::string& partId, const char* path,
                                                             bool throwOnError) {
  return ReadValue<acad::AcGePoint3d>(server.get(), partId, path, throwOnError, acad::AcGePoint3d(0, 0, 0));
}

template <>
acad::AcGeVector3d VXComUtils::GetPartAtt<acad::AcGeVector3d>(const std::string& partId, const char* path,
                                                               bool throwOnError) {
  return ReadValue<acad::AcGeVector3d>(server.get(), partId, path, throwOnError, acad::AcGeVector3d(0, 0, 0));
}

// ---- Reads that fall back to a default, silently ----

template <typename T>
T VXComUtils::GetPartAttOrDefault(const std::string& partId, const char* path, const T& defaultValue) {
  try {
    // Checked first so that no call is attempted while unbound. The kReadOrDefaultFailed thrown
    // below only reaches the catch and never leaves this function.
    if (!server) return defaultValue;
    std::string text;
    if (server->getPartAtt(partId.c_str(), path, text) != 0) throw kReadOrDefaultFailed;
    T value{};
    ConvertFromText(text, value);
    return value;
  } catch (...) {
    return defaultValue;
  }
}

// The template is defined in this file, so only these three types, plus the const char* overload
// below, can be used from other files; any other T has no definition to link against.
template int VXComUtils::GetPartAttOrDefault<int>(const std::string&, const char*, const int&);
template std::uint64_t VXComUtils::GetPartAttOrDefault<std::uint64_t>(const std::string&, const char*,
                                                                       const std::uint64_t&);
template std::string VXComUtils::GetPartAttOrDefault<std::string>(const std::string&, const char*,
                                                                   const std::string&);

std::string VXComUtils::GetPartAttOrDefault(const std::string& partId, const char* path, const char* defaultValue) {
  // A null default is taken as an empty string, since a std::string cannot be built from null.
  return GetPartAttOrDefault<std::string>(partId, path, std::string(defaultValue ? defaultValue : ""));
}

// ---- Writes ----

template <typename T>
int VXComUtils::SetPartAtt(const std::string& partId, const char* path, const T& value, bool throwOnError) {
  int result = -1;
  try {
    std::ostringstream out;
    out << value;
    if (!out) throw kNotText;
    const std::string text = out.str();
    result = server ? server->setPartAtt(partId.c_str(), path, text.c_str()) : -1;
    if (result != 0) throw kWriteFailed;
  } catch (...) {
    if (throwOnError) throw;
  }
  return result;
}

// As with the reads, only int and std::string writes are instantiated for use from other files.
template int VXComUtils::SetPartAtt<int>(const std::string&, const char*, const int&, bool);
template int VXComUtils::SetPartAtt<std::string>(const std::string&, const char*, const std::string&, bool);

// ---- Lists as XML elements ----

int VXComUtils::GetAttributes(const std::string& partId, const std::string& parentPath,
                              const std::vector<std::string>& names, xml::Element* parent) {
  try {
    // The element name is what follows the last '/': for parentPath "Connections/Connection" each
    // element is named "Connection".
    const std::size_t slash = parentPath.rfind('/');
    if (slash == std::string::npos) throw std::string("Can't find '/' in a parent path " + parentPath);
    const std::string elementName = parentPath.substr(slash + 1);
    // The list length comes from the host's Count(...) path. A missing or unreadable count becomes
    // -1, so the loop runs zero times and the call ends with -1.
    const int count = GetPartAttOrDefault<int>(partId, ("Count(" + parentPath + ")").c_str(), -1);
    for (int i = 0; i < count; ++i) {
      xml::Element element(elementName);
      for (const std::string& name : names) {
        // For entry 2 and name "Part/ID" this reads "Connections/Connection[2]/Part/ID" into the
        // attribute "Part_ID".
        const std::string path = parentPath + "[" + std::to_string(i) + "]/" + name;
        std::string attributeName = name;
        for (char& c : attributeName)
          if (c == '/') c = '_';
        // Each read raises on failure, so one unreadable attribute ends the whole call in the
        // catch below. Elements already appended for earlier entries stay in parent.
        element.SetAttribute(attributeName, GetPartAtt<std::string>(partId, path.c_str(), true));
      }
      parent->InsertEndChild(element);
    }
    return count >= 0 ? 0 : -1;
  } catch (...) {
    support::PrintCaughtException("Failed to get attributes.", __FILE__, __LINE__, "VXComUtils::GetAttributes");
    return -1;
  }
}
