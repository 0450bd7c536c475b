// Request documents and model files as Node trees.
#pragma once

#include <string>

#include "vexor/model.h"

class TiXmlElement;

namespace vexor {

Node NodeFromXml(const TiXmlElement* element);
// Parses a request document whose root element must be `rootName`. False with *error when it is not
// well-formed XML or has another root.
bool ParseRequest(const std::string& text, const char* rootName, Node* root, std::string* error);

}  // namespace vexor
