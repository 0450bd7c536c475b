// The dictionary content the silencer import writes with: its two record classes and every attribute
// number of a silencer record with its element size.
#pragma once

#include <string>
#include <vector>

#include "qbase/dictionary.h"

namespace qbase {

inline constexpr const char* kSilencerClassSymbol = "dSilencerType";
inline constexpr const char* kQModelClassSymbol = "QMD";

std::vector<RecordClass> SilencerClasses();
std::vector<AttributeDefinition> SilencerAttributes();

// Writes a new dictionary file with the definitions above.
bool CreateSilencerDictionary(const std::string& path, std::string* error);

}  // namespace qbase
