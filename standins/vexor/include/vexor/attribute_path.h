// The server's attribute path language over a Model.
//
//   /Part/Connection[1]/ConnectedTo      the part named by the part id; [n] picks the n-th (from 0) element
//                                        of that name, no bracket the first
//   /Project/QPDClass[dSilencerType]/Part  a bracket with a name picks the element whose Name child is it
//   /dwg/epjfilename                     drawing level (the part id is ignored)
//   Count(/Part/Connection)              the number of elements the last step matches (0 when its parent
//                                        does not exist)
// Element names match without regard to case. /Part/ID reads the part's id.
#pragma once

#include <string>

#include "vexor/model.h"

namespace vexor {

// Results of the path operations, as the server's `result` out-argument.
enum PathResult : int {
  kPathOk = 0,
  kPathMalformed = 1,       // not a path of this language
  kPathNoSuchPart = 2,      // /Part with an empty or unknown part id
  kPathNoSuchElement = 3,   // a step matched nothing (reads), or an index beyond the end (writes)
  kPathReadOnly = 4,        // /Part/ID and the roots themselves
  kPathBadReference = 5,    // a write naming a part that does not exist
};

// Reads the text at the path (a number for Count(...)). On failure *error says why and *value is untouched.
int ReadAttribute(const Model& model, const std::string& partId, const std::string& path, std::string* value,
                  std::string* error);

// Writes the text at the path, creating missing elements on the way (an index may be one past the end).
int WriteAttribute(Model& model, const std::string& partId, const std::string& path, const std::string& value,
                   std::string* error);

}  // namespace vexor
