/*
 * Builds the fixed class and attribute definitions of the silencer dictionary and writes them to a
 * new dictionary file. SilencerClasses gives two classes with identifiers 1 and 2.
 * SilencerAttributes lists the fixed attributes, then adds one text attribute per web link and per
 * description suffix, each named by its base name plus the suffix. CreateSilencerDictionary hands
 * both lists to Dictionary::Create, which reports any failure in *error.
 */
#include "qbase/silencer_dictionary.h"

namespace qbase {

std::vector<RecordClass> SilencerClasses() {
  return {
      {1, kQModelClassSymbol},
      {2, kSilencerClassSymbol},
  };
}

namespace {

// Country or language suffixes of the description texts, numbered 9550 to 9574, then 9590 to 9595.
constexpr const char* kDescriptionSuffixes[] = {
    "FIN", "SWE", "GBR", "DEU", "NOR", "FRA", "ESP", "ITA", "POL", "DNK", "CZE", "PRT", "HUN", "NLD", "ISL", "EST",
    "LTU", "LVA", "RUS", "_FL", "SVK", "BGR", "ROU", "BIH", "HRV", "SVN", "_AR", "JPN", "CHN", "TUR", "US"};

// Web links per country, numbered from 8500; 8519 is unused and 8529 is the plain web link.
struct WebLink {
  int number;
  const char* suffix;
};
// Numbers are written out because 8519 and 8529 are left out of the run; the suffix names the
// attribute, so 8503 becomes qpdWeblinkGBR.
constexpr WebLink kWebLinks[] = {
    {8500, "FIN"}, {8501, "SWE"}, {8502, "DEU"}, {8503, "GBR"}, {8504, "FRA"}, {8505, "NOR"}, {8506, "ESP"},
    {8507, "ITA"}, {8508, "POL"}, {8509, "DNK"}, {8510, "PRT"}, {8511, "CZE"}, {8512, "HUN"}, {8513, "NLD"},
    {8514, "ISL"}, {8515, "EST"}, {8516, "LTU"}, {8517, "LVA"}, {8518, "RUS"}, {8520, "SVK"}, {8521, "BGR"},
    {8522, "ROU"}, {8523, "BIH"}, {8524, "HRV"}, {8525, "SVN"}, {8526, "CHN"}, {8527, "JPN"}, {8528, "TUR"},
    {8530, "CHE"}, {8531, "UKR"}, {8532, "AUT"}, {8533, "BEL"}, {8534, "US"},  {8535, "BRA"}};

// Text attributes have element size 1, so a value's count is its byte length.
AttributeDefinition Text(int number, std::string name) { return {number, 1, true, std::move(name)}; }
// elementSize is the bytes in one counted element; qbinsertatt copies count times this many bytes.
AttributeDefinition Binary(int number, int elementSize, std::string name) {
  return {number, elementSize, false, std::move(name)};
}

}  // namespace

std::vector<AttributeDefinition> SilencerAttributes() {
  std::vector<AttributeDefinition> attributes = {
      Binary(1110, 2, "Shape"),
      Binary(1150, 2, "int16 0"),
      Text(1503, "supplier"),
      Text(1507, "QmodelParams"),
      Text(1512, "MarketArea"),
      Text(1525, "QModelID"),
      Text(1562, "ProductCodeALL"),
      Binary(1650, 22, "AirDeviceDimData"),
      Binary(1651, 8, "DpCurve"),
      Binary(1652, 12, "aDpCurves"),
      Binary(1653, 16, "QvDpLwPoints"),
      Binary(1654, 8, "dLw"),
      Text(8529, "qpdWeblink"),
  };
  // The 34 web link attributes follow the fixed ones.
  for (const WebLink& link : kWebLinks) attributes.push_back(Text(link.number, std::string("qpdWeblink") + link.suffix));
  int number = 9550;
  for (const char* suffix : kDescriptionSuffixes) {
    attributes.push_back(Text(number, std::string("Description") + suffix));
    // After 9574 the numbers jump to 9590: the first 25 suffixes, FIN to HRV, take 9550 to 9574,
    // and the last six, SVN to US, take 9590 to 9595.
    number = number == 9574 ? 9590 : number + 1;
  }
  return attributes;
}

bool CreateSilencerDictionary(const std::string& path, std::string* error) {
  return Dictionary::Create(path, SilencerClasses(), SilencerAttributes(), error);
}

}  // namespace qbase
