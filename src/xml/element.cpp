/*
 * Wraps TinyXML elements as handles, each pairing a raw node pointer with a shared pointer to the
 * tree that owns it, so that every handle into a tree keeps that tree alive. Every operation first
 * goes through Checked, which turns use of a null handle into an Exception. Lookups return new
 * handles that share the same owner. InsertEndChild and ReplaceChild put a deep copy of the
 * argument into the tree and return a handle to that copy. Clone starts a new owned tree, and
 * RemoveChild destroys the node it removes.
 */
#include <tinyxml.h>

#include "xml/element.h"
#include "xml/exception.h"

namespace xml {
namespace {

std::string NameOf(const TiXmlElement* node) { return node->ValueStr(); }

}  // namespace

Element::Element(const std::string& name) {
  // A detached element owns itself. The raw pointer is taken before the move, because the move
  // empties detached.
  auto detached = std::make_shared<TiXmlElement>(name);
  node_ = detached.get();
  tree_ = std::move(detached);
}

TiXmlElement* Element::Checked() const {
  // Each public method calls this before touching the node, so a null handle fails with a message
  // instead of dereferencing null.
  if (node_ == nullptr) throw Exception("Use of a null XML element");
  return node_;
}

std::string Element::Value() const { return NameOf(Checked()); }

void Element::SetValue(const std::string& name) { Checked()->SetValue(name); }

std::string Element::GetText(bool throwIfMissing) const {
  const char* text = Checked()->GetText();
  if (text != nullptr) return text;
  // node_ is known to be non-null here, because Checked has just returned it.
  if (throwIfMissing) throw Exception("Text of element '" + NameOf(node_) + "' not found");
  return {};
}

void Element::SetText(const std::string& text) {
  TiXmlElement* node = Checked();
  // Clear deletes every child, including child elements, so any handles to them become invalid.
  node->Clear();
  // The tree takes ownership of the new text node and frees it along with the element.
  node->LinkEndChild(new TiXmlText(text));
}

bool Element::HasAttribute(const std::string& name) const { return Checked()->Attribute(name) != nullptr; }

std::string Element::GetAttribute(const std::string& name) const {
  const std::string* value = Checked()->Attribute(name);
  // A missing attribute and an empty one both give ""; HasAttribute tells them apart.
  return value != nullptr ? *value : std::string();
}

std::string Element::GetRequiredAttribute(const std::string& name) const {
  const std::string* value = Checked()->Attribute(name);
  if (value == nullptr) throw Exception("Attribute '" + name + "' of element '" + NameOf(node_) + "' not found");
  return *value;
}

void Element::SetAttribute(const std::string& name, const std::string& value) { Checked()->SetAttribute(name, value); }

void Element::RemoveAttribute(const std::string& name) { Checked()->RemoveAttribute(name); }

Element Element::FirstChildElement(bool throwIfMissing) const {
  TiXmlElement* child = Checked()->FirstChildElement();
  if (child == nullptr && throwIfMissing) throw Exception("Element '" + NameOf(node_) + "' has no child element");
  // A found child gets a handle that shares this tree's owner, so it stays usable after this
  // handle is gone.
  return child != nullptr ? Element(child, tree_) : Element();
}

Element Element::FirstChildElement(const std::string& name, bool throwIfMissing) const {
  TiXmlElement* child = Checked()->FirstChildElement(name);
  if (child == nullptr && throwIfMissing) {
    throw Exception("Child element '" + name + "' of element '" + NameOf(node_) + "' not found");
  }
  return child != nullptr ? Element(child, tree_) : Element();
}

Element Element::NextSiblingElement() const {
  TiXmlElement* sibling = Checked()->NextSiblingElement();
  return sibling != nullptr ? Element(sibling, tree_) : Element();
}

Element Element::NextSiblingElement(const std::string& name) const {
  TiXmlElement* sibling = Checked()->NextSiblingElement(name);
  return sibling != nullptr ? Element(sibling, tree_) : Element();
}

std::vector<Element> Element::ChildElements() const {
  std::vector<Element> children;
  // Each handle in the vector shares tree_, so the vector may outlive this handle.
  for (TiXmlElement* child = Checked()->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
    children.push_back(Element(child, tree_));
  }
  return children;
}

std::vector<Element> Element::ChildElements(const std::string& name) const {
  std::vector<Element> children;
  for (TiXmlElement* child = Checked()->FirstChildElement(name); child != nullptr;
       child = child->NextSiblingElement(name)) {
    children.push_back(Element(child, tree_));
  }
  return children;
}

Element Element::InsertEndChild(const Element& child) {
  // TinyXML inserts a copy of the child's subtree, so the returned handle refers to that copy and
  // the argument stays where it was.
  TiXmlNode* inserted = Checked()->InsertEndChild(*child.Checked());
  if (inserted == nullptr || inserted->ToElement() == nullptr) {
    throw Exception("Could not append element '" + NameOf(child.node_) + "' to '" + NameOf(node_) + "'");
  }
  return Element(inserted->ToElement(), tree_);
}

Element Element::Clone() const {
  // Clone returns an unowned heap node; the shared pointer takes it at once, so the throw below
  // still frees it. The copy then owns itself.
  std::shared_ptr<TiXmlNode> copy(Checked()->Clone());
  if (copy == nullptr || copy->ToElement() == nullptr) throw Exception("Could not copy element '" + NameOf(node_) + "'");
  TiXmlElement* node = copy->ToElement();
  return Element(node, std::move(copy));
}

Element Element::ReplaceChild(const Element& oldChild, const Element& replacement) {
  TiXmlElement* node = Checked();
  // A node from another tree, or from elsewhere in this one, is refused here with a message naming
  // both elements.
  if (oldChild.Checked()->Parent() != node) {
    throw Exception("Element '" + NameOf(oldChild.node_) + "' is not a child of '" + NameOf(node) + "'");
  }
  // oldChild is destroyed, so handles to it become invalid; the returned handle refers to the copy
  // of replacement.
  TiXmlNode* inserted = node->ReplaceChild(oldChild.node_, *replacement.Checked());
  if (inserted == nullptr || inserted->ToElement() == nullptr) {
    throw Exception("Could not replace element '" + NameOf(oldChild.node_) + "'");
  }
  return Element(inserted->ToElement(), tree_);
}

void Element::RemoveChild(const Element& child) {
  TiXmlElement* node = Checked();
  // The parent test runs first. TinyXML then deletes the removed node, so the child's handles are
  // invalid afterwards.
  if (child.Checked()->Parent() != node || !node->RemoveChild(child.node_)) {
    throw Exception("Element '" + NameOf(child.node_) + "' is not a child of '" + NameOf(node) + "'");
  }
}

std::string Element::Print() const {
  TiXmlPrinter printer;
  // Four blanks, the same indentation Document::Print uses.
  printer.SetIndent("    ");
  Checked()->Accept(&printer);
  return printer.Str();
}

}  // namespace xml
