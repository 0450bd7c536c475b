/*
 * Finds child elements by name, by position, or by a case-insensitive attribute match, and creates
 * a named child when it is missing. Every lookup gives a null handle when the parent is null or
 * nothing matches, so calls can be chained without checks. ElementToText prints an element for
 * output.
 */
#include "drawing/xml_elements.h"

#include <cctype>

namespace VXUtils {

namespace {

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::string::size_type i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

xml::Element GetOrCreateChildElement(const xml::Element& parent, const std::string& name) {
  if (parent.IsNull() || name.empty()) return xml::Element();
  xml::Element child = parent.FirstChildElement(name, false);
  if (!child.IsNull()) return child;
  // InsertEndChild needs a handle that is not const, while the parent came in as a const
  // reference.
  xml::Element target = parent;  // a handle to the same element
  return target.InsertEndChild(xml::Element(name));
}

xml::Element GetOrCreateChildElement(const xml::Element* parent, const std::string& name) {
  return parent == nullptr ? xml::Element() : GetOrCreateChildElement(*parent, name);
}

std::string ElementToText(const xml::Element& element) { return element.IsNull() ? std::string() : element.Print(); }

xml::Element FindChildElementByAttribute(const xml::Element& parent, const std::string& name,
                                         const std::string& attribute, const std::string& value) {
  if (parent.IsNull()) return xml::Element();
  for (const xml::Element& child : parent.ChildElements(name))
    if (SameTextIgnoringCase(child.GetAttribute(attribute), value)) return child;
  return xml::Element();
}

xml::Element GetChildElementByIndex(const xml::Element& parent, const std::string& name, int index) {
  if (parent.IsNull() || index < 0) return xml::Element();
  const std::vector<xml::Element> children = parent.ChildElements(name);
  // The cast is safe after the negative check: index 2 with two matching children gives a null
  // handle.
  return static_cast<std::size_t>(index) < children.size() ? children[static_cast<std::size_t>(index)] : xml::Element();
}

}  // namespace VXUtils
