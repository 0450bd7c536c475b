// An XML document: loaded from a file or parsed from text, printed back, its elements reached as Element.
#pragma once

#include <memory>
#include <string>

#include "xml/element.h"
#include "xml/exception.h"

class TiXmlDocument;

namespace xml {

class Document {
 public:
  // An empty document.
  Document();

  // Replaces the contents with the file's / the text's. An exception naming the file (or "text") and the
  // parser's complaint with row and column when it cannot be read or is not well-formed; the document is then
  // empty.
  void LoadFile(const std::string& path);
  void Parse(const std::string& text);
  // Writes the document; an exception naming the file when it cannot be written.
  void SaveFile(const std::string& path) const;
  // The document as XML text, indented by four blanks.
  std::string Print() const;

  // The first element of the document (of that name): the root. Missing: an exception, or a null handle when
  // throwIfMissing is false.
  Element FirstChildElement(bool throwIfMissing = true) const;
  Element FirstChildElement(const std::string& name, bool throwIfMissing = true) const;
  // (Without this a literal name would pick the bool form.)
  Element FirstChildElement(const char* name, bool throwIfMissing = true) const {
    return FirstChildElement(std::string(name), throwIfMissing);
  }

  // Appends a deep copy of element at the top level; returns the copy.
  Element InsertEndChild(const Element& element);
  // Replaces a top-level element with a deep copy of replacement; returns the copy.
  Element ReplaceChild(const Element& oldChild, const Element& replacement);
  // Removes everything.
  void Clear();

 private:
  std::shared_ptr<TiXmlDocument> document_;
};

}  // namespace xml
