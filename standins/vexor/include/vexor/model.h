// The Vexor model: what the Vexor application knows about a drawing. A plain value type, so a caller can
// copy it to keep a snapshot and assign it back to undo.
//
// Everything is a tree of named nodes with text, the way the server's attribute paths see it:
//   dwg      drawing-level values ("epjfilename", "flag/noPrjFileAccessCheck", ...)
//   Project  project-level values; product data as QPDClass nodes (child "Name") holding one "Part" per
//            product (Usercode, Productfamilykey, Productkey, ProductCode, QPD)
//   systems  "System" nodes: ID, Name, Type/ID
//   parts    one Part per model part, named by its id (the hexadecimal handle of its drawing entity)
// The file form is documented in docs/vexor.md.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vexor {

struct Node {
  std::string name;
  std::string text;
  std::vector<Node> children;

  Node() = default;
  explicit Node(std::string nodeName, std::string nodeText = {})
      : name(std::move(nodeName)), text(std::move(nodeText)) {}

  // First child of that name (without regard to ASCII case), or null.
  Node* Child(const std::string& childName);
  const Node* Child(const std::string& childName) const;
  // The child of that name, appended when missing.
  Node& ChildOrAdd(const std::string& childName);
  // Text of the node at a "/"-separated relative path ("Type/Define"), "" when missing.
  std::string TextAt(const std::string& relativePath) const;
  // Sets the text at a relative path, creating the nodes on the way.
  void SetTextAt(const std::string& relativePath, const std::string& value);
};

struct Part {
  std::string id;
  Node node{"Part"};  // the part's attributes; its children are what "/Part/..." paths address
};

// A model file that cannot be read, is not well formed, or refers to something that does not exist.
class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Model {
  int hostVersion = 20191001;
  Node dwg{"dwg"};
  Node project{"Project"};
  std::vector<Node> systems;
  std::vector<Part> parts;

  // Part ids compare without regard to case: handles are hexadecimal text.
  Part* FindPart(const std::string& id);
  const Part* FindPart(const std::string& id) const;
  const Node* FindSystem(const std::string& systemId) const;
  // A hexadecimal id one above the largest numeric id in use (at least "1").
  std::string NextPartId() const;
  // Checks the references between parts and to systems; raises ModelError naming the first bad one.
  void Validate() const;
  // Gives a part's "System" node the Name and Type of the system its ID names, where the part lacks them,
  // so "/Part/System/Type/ID" reads the system's type.
  void ResolveSystem(Part& part) const;
};

// Reads a model document (XML text) or file. Raises ModelError with a message that says what and where.
Model ParseModel(const std::string& xmlText);
Model LoadModelFile(const std::string& path);
// The document of a model; ParseModel(WriteModel(m)) gives m back.
std::string WriteModel(const Model& model);
// Raises ModelError when the file cannot be written.
void SaveModelFile(const Model& model, const std::string& path);

// ASCII case-insensitive comparison, as the server compares element names and part ids.
bool EqualsNoCase(const std::string& a, const std::string& b);

}  // namespace vexor
