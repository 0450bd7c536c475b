/*
 * Turns TinyXML elements into Node trees and parses request documents. ParseRequest first checks
 * the document's shape with xml::DocumentShapeProblem, then parses the text as UTF-8 and checks
 * the root name. It then converts the root through NodeFromXml, which recurses over the child
 * elements.
 */
#include "xml_nodes.h"

#include <tinyxml.h>

#include "xml/document_limits.h"

namespace vexor {

Node NodeFromXml(const TiXmlElement* element) {
  Node node(element->Value());
  // Only text that comes first inside the element is kept; an element without it keeps an empty
  // text.
  if (const char* text = element->GetText()) node.text = text;
  for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    node.children.push_back(NodeFromXml(child));
  return node;
}

bool ParseRequest(const std::string& text, const char* rootName, Node* root, std::string* error) {
  const std::string problem = xml::DocumentShapeProblem(text, /*utf8=*/true);
  if (!problem.empty()) {
    *error = std::string(rootName) + " request is refused: " + problem;
    return false;
  }
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) {
    *error = std::string(rootName) + " request is not well-formed XML: " + document.ErrorDesc();
    return false;
  }
  const TiXmlElement* element = document.RootElement();
  // The root name must match exactly, case included.
  if (!element || element->ValueStr() != rootName) {
    *error = std::string("The request is not a <") + rootName + "> document";
    return false;
  }
  *root = NodeFromXml(element);
  return true;
}

}  // namespace vexor
