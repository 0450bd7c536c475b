// Helpers over the session's XML elements.
#pragma once

#include <string>

#include "xml/element.h"

namespace VXUtils {

// The first child element called `name`; a new empty one appended to `parent` when there is none. A null
// handle for a null parent or an empty name.
xml::Element GetOrCreateChildElement(const xml::Element& parent, const std::string& name);
xml::Element GetOrCreateChildElement(const xml::Element* parent, const std::string& name);

// The element as the XML printer writes it ("" for a null handle).
std::string ElementToText(const xml::Element& element);

// The first child element called `name` whose attribute equals `value` without regard to case (a missing
// attribute counts as ""); a null handle when there is none.
xml::Element FindChildElementByAttribute(const xml::Element& parent, const std::string& name,
                                         const std::string& attribute, const std::string& value);

// The index-th (from 0) child element called `name`; a null handle past the end or for a negative index.
xml::Element GetChildElementByIndex(const xml::Element& parent, const std::string& name, int index);

}  // namespace VXUtils
