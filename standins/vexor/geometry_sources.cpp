/*
 * Handles the setPartAtt write for paths under /Part/Geometry/Source that end in /binvar. The
 * value names a binary variable in the shared HostState. Its bytes are written as hexadecimal text
 * to the Data node beside binvar, and only then is the variable number itself stored. Every other
 * path goes straight to WriteAttribute.
 */
#include "geometry_sources.h"

#include <cctype>
#include <cstdlib>

#include "vexor/attribute_path.h"

namespace vexor {
namespace {

const char* const kSourcePrefix = "/part/geometry/source";
const char* const kBinvarLeaf = "/binvar";
const char* const kDataLeaf = "/Data";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The test is made on the lower-cased path. The length check requires at least one character
// between prefix and leaf, so a bare prefix followed by "/binvar" does not match.
bool IsGeometryBinvarPath(const std::string& path) {
  const std::string lower = Lower(path);
  const std::string prefix = kSourcePrefix;
  const std::string leaf = kBinvarLeaf;
  return lower.size() > prefix.size() + leaf.size() && lower.compare(0, prefix.size(), prefix) == 0 &&
         lower.compare(lower.size() - leaf.size(), leaf.size(), leaf) == 0;
}

std::string Hex(const std::vector<unsigned char>& bytes) {
  // Each byte gives two upper-case digits; for example, {0x1F, 0xA0} gives "1FA0".
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

}  // namespace

int WriteAttributeTakingGeometry(HostState& state, const std::string& partId, const std::string& path,
                                 const std::string& value, std::string* error) {
  if (!IsGeometryBinvarPath(path)) return WriteAttribute(state.model, partId, path, value, error);

  char* end = nullptr;
  const long variable = std::strtol(value.c_str(), &end, 10);
  auto data = state.binVariables.end();
  // Only a value that is wholly a decimal number is looked up: an empty value or trailing
  // characters leave data at end().
  if (!value.empty() && *end == '\0') data = state.binVariables.find(static_cast<int>(variable));
  if (data == state.binVariables.end() || data->second.empty()) {
    *error = "Binary variable " + value + " holds no geometry data";
    return kGeometryNotInVariable;
  }
  // The data first: a refused write (no such part, bad path) then leaves nothing behind either.
  const std::string dataPath = path.substr(0, path.size() - std::string(kBinvarLeaf).size()) + kDataLeaf;
  const int r = WriteAttribute(state.model, partId, dataPath, Hex(data->second), error);
  if (r != 0) return r;
  return WriteAttribute(state.model, partId, path, value, error);
}

}  // namespace vexor
