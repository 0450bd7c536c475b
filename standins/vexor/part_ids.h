// Part ids as the model holds them: "" or "0" for no part, and lists of ids separated by blanks.
#pragma once

#include <string>
#include <vector>

namespace vexor {

bool IsNoPart(const std::string& id);

// The blank-separated words of a text (blanks, tabs and line ends; runs of them count once).
std::vector<std::string> SplitBlanks(const std::string& text);

}  // namespace vexor
