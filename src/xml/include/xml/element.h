// An element of an XML tree.
//
// Element is a handle: copies refer to the same element, and every handle keeps the tree it belongs to alive
// (a document, or a detached element made with the name constructor or Clone). A handle to an element that is
// removed or replaced in its tree becomes invalid; do not use it afterwards. Texts are bytes as TinyXML
// delivers them (no conversion).
#pragma once

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;

namespace xml {

class Element {
 public:
  // A null handle; only IsNull may be asked of it.
  Element() = default;
  // A new detached element with this name.
  explicit Element(const std::string& name);

  bool IsNull() const { return node_ == nullptr; }

  // The element's name.
  std::string Value() const;
  void SetValue(const std::string& name);

  // The text directly inside the element (its first child, when that is text). Without text: an exception
  // naming the element, or "" when throwIfMissing is false.
  std::string GetText(bool throwIfMissing = true) const;
  // Replaces the element's children with one text.
  void SetText(const std::string& text);

  bool HasAttribute(const std::string& name) const;
  // The attribute's value; "" when the element has no such attribute.
  std::string GetAttribute(const std::string& name) const;
  // The attribute's value; an exception naming element and attribute when it is missing.
  std::string GetRequiredAttribute(const std::string& name) const;
  void SetAttribute(const std::string& name, const std::string& value);
  void RemoveAttribute(const std::string& name);

  // The first child element (of that name). When there is none: an exception naming what is missing, or a null
  // handle when throwIfMissing is false.
  Element FirstChildElement(bool throwIfMissing = true) const;
  Element FirstChildElement(const std::string& name, bool throwIfMissing = true) const;
  // (Without this a literal name would pick the bool form.)
  Element FirstChildElement(const char* name, bool throwIfMissing = true) const {
    return FirstChildElement(std::string(name), throwIfMissing);
  }
  // The next sibling element (of that name), or a null handle.
  Element NextSiblingElement() const;
  Element NextSiblingElement(const std::string& name) const;

  // The child elements in document order (all, or those of one name).
  std::vector<Element> ChildElements() const;
  std::vector<Element> ChildElements(const std::string& name) const;

  // Appends a deep copy of child as the last child; returns the appended copy.
  Element InsertEndChild(const Element& child);
  // A deep copy of this element and everything under it, detached from any tree.
  Element Clone() const;
  // Replaces the child oldChild with a deep copy of replacement; returns the copy. An exception when oldChild
  // is not a child of this element.
  Element ReplaceChild(const Element& oldChild, const Element& replacement);
  // Removes (and destroys) a child. An exception when it is not a child of this element.
  void RemoveChild(const Element& child);

  // The element and its contents as XML text.
  std::string Print() const;

  // The TinyXML node, for code of this library.
  TiXmlElement* Node() const { return node_; }

 private:
  friend class Document;
  Element(TiXmlElement* node, std::shared_ptr<TiXmlNode> tree) : node_(node), tree_(std::move(tree)) {}
  TiXmlElement* Checked() const;

  TiXmlElement* node_ = nullptr;
  std::shared_ptr<TiXmlNode> tree_;  // keeps the tree the element lives in alive
};

}  // namespace xml
