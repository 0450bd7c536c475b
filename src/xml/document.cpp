/*
 * Document keeps its tree in a shared TinyXML document, and every Element it hands out holds that
 * pointer, so handles outlive a reload or Clear. LoadFile and Parse check outside text for size
 * and shape before TinyXML parses it. Any failure leaves an empty tree and throws xml::Exception.
 * Insertion and replacement go through TinyXML, which places a copy of the given element in this
 * tree.
 */
#include <tinyxml.h>

#include "platform/win/error.h"
#include "platform/win/files.h"
#include "xml/document.h"
#include "xml/document_limits.h"

namespace xml {
namespace {

std::string ParserComplaint(const TiXmlDocument& document) {
  return std::string(document.ErrorDesc()) + " (row " + std::to_string(document.ErrorRow()) + ", column " +
         std::to_string(document.ErrorCol()) + ")";
}

// The file's bytes, line ends made "\n" as the parser's own file reading does. False with `complaint` when
// the file cannot be read or is too large to be a document of ours (told before reading it).
bool ReadDocumentFile(const std::string& path, std::string& text, std::string& complaint) {
  win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                      win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    complaint = "Failed to open file (error " + std::to_string(win::GetLastError()) + ")";
    return false;
  }
  win::DWORD high = 0;
  const win::DWORD low = win::GetFileSize(file, &high);
  const unsigned long long size = (static_cast<unsigned long long>(high) << 32) | low;
  complaint = DocumentSizeProblem(size);
  // A size whose low part equals INVALID_FILE_SIZE can be valid, so the read counts as failed only
  // when the last error is also set.
  if (low == win::INVALID_FILE_SIZE && win::GetLastError() != win::ERROR_SUCCESS) complaint = "Failed to read file";
  std::string bytes;
  if (complaint.empty()) {
    bytes.resize(static_cast<std::size_t>(size));
    win::DWORD read = 0;
    // An empty file skips ReadFile; read stays 0, so bytes stays empty.
    if (!bytes.empty() && !win::ReadFile(file, bytes.data(), static_cast<win::DWORD>(bytes.size()), &read, nullptr))
      complaint = "Failed to read file";
    // Trims to what ReadFile delivered, so a short read keeps only the bytes actually read.
    bytes.resize(read);
  }
  win::CloseHandle(file);
  if (!complaint.empty()) return false;
  text.clear();
  text.reserve(bytes.size());
  // Example: "a\r\nb\rc" becomes "a\nb\nc"; a CR on its own or before an LF yields one LF.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') {
      text += bytes[i];
    } else {
      text += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
  }
  return true;
}

}  // namespace

Document::Document() : document_(std::make_shared<TiXmlDocument>()) {}

void Document::LoadFile(const std::string& path) {
  // A fresh tree, so that handles into the old contents stay valid (they keep the old tree alive).
  // The file is read here, not by the parser, so that it is checked before the parser sees it.
  auto loaded = std::make_shared<TiXmlDocument>();
  std::string text, complaint;
  // The shape check runs only on text that was read; otherwise complaint already holds the read
  // failure.
  if (ReadDocumentFile(path, text, complaint)) complaint = DocumentShapeProblem(text);
  if (complaint.empty()) {
    loaded->Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (loaded->Error()) complaint = ParserComplaint(*loaded);
  }
  if (!complaint.empty()) {
    // A failed load leaves an empty tree rather than the previous contents, the same as Parse.
    document_ = std::make_shared<TiXmlDocument>();
    throw Exception("Can not load XML file '" + path + "': " + complaint);
  }
  document_ = std::move(loaded);
}

void Document::Parse(const std::string& text) {
  const std::string problem = DocumentShapeProblem(text);
  if (!problem.empty()) {
    document_ = std::make_shared<TiXmlDocument>();
    throw Exception("Can not parse XML text: " + problem);
  }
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
  // With throwIfMissing false, a missing root gives a null Element, which callers test with
  // IsNull.
  return root != nullptr ? Element(root, document_) : Element();
}

Element Document::FirstChildElement(const std::string& name, bool throwIfMissing) const {
  TiXmlElement* root = document_->FirstChildElement(name);
  if (root == nullptr && throwIfMissing) throw Exception("Element '" + name + "' not found in the XML document");
  return root != nullptr ? Element(root, document_) : Element();
}

Element Document::InsertEndChild(const Element& element) {
  if (element.IsNull()) throw Exception("Use of a null XML element");
  // TinyXML inserts a copy of the node, so the returned Element, not the argument, is the one
  // inside this document.
  TiXmlNode* inserted = document_->InsertEndChild(*element.Node());
  if (inserted == nullptr || inserted->ToElement() == nullptr) {
    throw Exception("Could not append element '" + element.Value() + "' to the XML document");
  }
  return Element(inserted->ToElement(), document_);
}

Element Document::ReplaceChild(const Element& oldChild, const Element& replacement) {
  if (oldChild.IsNull() || replacement.IsNull()) throw Exception("Use of a null XML element");
  // Only a direct child of the document itself may be replaced.
  if (oldChild.Node()->Parent() != document_.get()) {
    throw Exception("Element '" + oldChild.Value() + "' is not an element of the XML document");
  }
  TiXmlNode* inserted = document_->ReplaceChild(oldChild.Node(), *replacement.Node());
  if (inserted == nullptr || inserted->ToElement() == nullptr) {
    throw Exception("Could not replace element '" + oldChild.Value() + "'");
  }
  return Element(inserted->ToElement(), document_);
}

// Handles into the old tree keep it alive; they no longer reach this document.
void Document::Clear() { document_ = std::make_shared<TiXmlDocument>(); }

}  // namespace xml
