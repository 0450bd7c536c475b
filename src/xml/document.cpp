#include <tinyxml.h>

#include "xml/document.h"

namespace xml {
namespace {

std::string ParserComplaint(const TiXmlDocument& document) {
  return std::string(document.ErrorDesc()) + " (row " + std::to_string(document.ErrorRow()) + ", column " +
         std::to_string(document.ErrorCol()) + ")";
}

}  // namespace

Document::Document() : document_(std::make_shared<TiXmlDocument>()) {}

void Document::LoadFile(const std::string& path) {
  // A fresh tree, so that handles into the old contents stay valid (they keep the old tree alive).
  auto loaded = std::make_shared<TiXmlDocument>();
  if (!loaded->LoadFile(path, TIXML_DEFAULT_ENCODING)) {
    document_ = std::make_shared<TiXmlDocument>();
    throw Exception("Can not load XML file '" + path + "': " + ParserComplaint(*loaded));
  }
  document_ = std::move(loaded);
}

void Document::Parse(const std::string& text) {
  auto parsed = std::make_shared<TiXmlDocument>();
  parsed->Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  if (parsed->Error()) {
    document_ = std::make_shared<TiXmlDocument>();
    throw Exception("Can not parse XML text: " + ParserComplaint(*parsed));
  }
  document_ = std::move(parsed);
}

void Document::SaveFile(const std::string& path) const {
  if (!document_->SaveFile(path)) throw Exception("Can not write XML file '" + path + "'");
}

std::string Document::Print() const {
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  document_->Accept(&printer);
  return printer.Str();
}

Element Document::FirstChildElement(bool throwIfMissing) const {
  TiXmlElement* root = document_->FirstChildElement();
  if (root == nullptr && throwIfMissing) throw Exception("The XML document has no element");
  return root != nullptr ? Element(root, document_) : Element();
}

Element Document::FirstChildElement(const std::string& name, bool throwIfMissing) const {
  TiXmlElement* root = document_->FirstChildElement(name);
  if (root == nullptr && throwIfMissing) throw Exception("Element '" + name + "' not found in the XML document");
  return root != nullptr ? Element(root, document_) : Element();
}

Element Document::InsertEndChild(const Element& element) {
  if (element.IsNull()) throw Exception("Use of a null XML element");
  TiXmlNode* inserted = document_->InsertEndChild(*element.Node());
  if (inserted == nullptr || inserted->ToElement() == nullptr) {
    throw Exception("Could not append element '" + element.Value() + "' to the XML document");
  }
  return Element(inserted->ToElement(), document_);
}

Element Document::ReplaceChild(const Element& oldChild, const Element& replacement) {
  if (oldChild.IsNull() || replacement.IsNull()) throw Exception("Use of a null XML element");
  if (oldChild.Node()->Parent() != document_.get()) {
    throw Exception("Element '" + oldChild.Value() + "' is not an element of the XML document");
  }
  TiXmlNode* inserted = document_->ReplaceChild(oldChild.Node(), *replacement.Node());
  if (inserted == nullptr || inserted->ToElement() == nullptr) {
    throw Exception("Could not replace element '" + oldChild.Value() + "'");
  }
  return Element(inserted->ToElement(), document_);
}

void Document::Clear() { document_ = std::make_shared<TiXmlDocument>(); }

}  // namespace xml
