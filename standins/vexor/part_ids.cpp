/*
 * Helpers for part ids: "" and "0" mean no part, and SplitBlanks breaks a blank-separated id list
 * into its words.
 */
#include "part_ids.h"

#include <sstream>

namespace vexor {

bool IsNoPart(const std::string& id) { return id.empty() || id == "0"; }

std::vector<std::string> SplitBlanks(const std::string& text) {
  std::vector<std::string> pieces;
  std::istringstream in(text);
  std::string piece;
  while (in >> piece) pieces.push_back(piece);
  return pieces;
}

}  // namespace vexor
