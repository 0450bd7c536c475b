/*
 * Implements the model's node tree and part lookups. Names and part ids compare per byte without
 * regard to ASCII case. Relative paths are walked one "/"-separated step at a time through Child,
 * and SetTextAt creates missing steps through ChildOrAdd. Part lookup, next-id allocation,
 * validation and system resolution all work on the parts and systems vectors. Validate checks ids
 * first and references second, so a reference check can rely on each part id being unique.
 */
#include "vexor/model.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>

#include "part_ids.h"

namespace vexor {

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

Node* Node::Child(const std::string& childName) {
  for (Node& child : children)
    if (EqualsNoCase(child.name, childName)) return &child;
  return nullptr;
}

const Node* Node::Child(const std::string& childName) const {
  // The const overload reuses the non-const search; it does not modify the node.
  return const_cast<Node*>(this)->Child(childName);
}

Node& Node::ChildOrAdd(const std::string& childName) {
  if (Node* found = Child(childName)) return *found;
  // Appending may reallocate children, which invalidates references and pointers returned earlier
  // for siblings.
  children.emplace_back(childName);
  return children.back();
}

std::string Node::TextAt(const std::string& relativePath) const {
  const Node* node = this;
  std::size_t start = 0;
  // Each step descends through the first child of that name. For "Type/Define", the walk goes to
  // Type, then to Define. A missing step makes node null, and the result is "".
  while (node && start <= relativePath.size()) {
    std::size_t slash = relativePath.find('/', start);
    std::string name = relativePath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    node = node->Child(name);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return node ? node->text : std::string();
}

void Node::SetTextAt(const std::string& relativePath, const std::string& value) {
  Node* node = this;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = relativePath.find('/', start);
    node = &node->ChildOrAdd(relativePath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  node->text = value;
}

Part* Model::FindPart(const std::string& id) {
  // An empty id never matches, even if a part has an empty id.
  if (id.empty()) return nullptr;
  for (Part& part : parts)
    if (EqualsNoCase(part.id, id)) return &part;
  return nullptr;
}

const Part* Model::FindPart(const std::string& id) const { return const_cast<Model*>(this)->FindPart(id); }

const Node* Model::FindSystem(const std::string& systemId) const {
  for (const Node& system : systems)
    if (system.TextAt("ID") == systemId) return &system;
  return nullptr;
}

std::string Model::NextPartId() const {
  std::uint64_t largest = 0;
  for (const Part& part : parts) {
    std::uint64_t value = 0;
    // Only ids of 1 to 15 hex digits count. That limits a value to 60 bits, so neither the
    // accumulation nor the +1 can overflow.
    bool numeric = !part.id.empty() && part.id.size() <= 15;
    for (char c : part.id) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) {
        numeric = false;
        break;
      }
      value = value * 16 + static_cast<std::uint64_t>(std::isdigit(static_cast<unsigned char>(c))
                                                          ? c - '0'
                                                          : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
    }
    // For example, ids "1A", "ff" and "X1" give a largest value of 255 and the result "100". With
    // no numeric ids the result is "1".
    if (numeric && value > largest) largest = value;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(largest + 1));
  return buffer;
}

namespace {

void CheckReference(const Model& model, const Part& part, const std::string& what, const std::string& id) {
  // Ids that IsNoPart accepts are not looked up; any other id must name an existing part.
  if (!IsNoPart(id) && !model.FindPart(id))
    throw ModelError("part " + part.id + ": " + what + " refers to missing part '" + id + "'");
}

}  // namespace

void Model::Validate() const {
  std::set<std::string> systemIds;
  for (const Node& system : systems) {
    const std::string id = system.TextAt("ID");
    if (id.empty()) throw ModelError("a system has no ID");
    // System ids are compared exactly, while part ids below are folded to upper case first, so
    // "a1" and "A1" collide.
    if (!systemIds.insert(id).second) throw ModelError("system ID " + id + " is used twice");
  }
  std::set<std::string> partIds;
  for (const Part& part : parts) {
    if (part.id.empty()) throw ModelError("a part has no id");
    for (char c : part.id)
      if (!std::isxdigit(static_cast<unsigned char>(c)))
        throw ModelError("part id '" + part.id + "' is not a hexadecimal handle");
    std::string folded;
    for (char c : part.id) folded += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!partIds.insert(folded).second) throw ModelError("part id " + part.id + " is used twice");
  }
  for (const Part& part : parts) {
    int index = 0;
    for (const Node& child : part.node.children) {
      if (!EqualsNoCase(child.name, "Connection")) continue;
      // index counts only Connection children, so it is the connection's position among
      // connections, not among all children.
      CheckReference(*this, part, "connection " + std::to_string(index), child.TextAt("ConnectedTo"));
      ++index;
    }
    if (const Node* package = part.node.Child("Package")) {
      for (const std::string& id : SplitBlanks(package->TextAt("PartList")))
        CheckReference(*this, part, "package list", id);
      CheckReference(*this, part, "package main part", package->TextAt("MainPart"));
    }
    if (const Node* system = part.node.Child("System")) {
      const std::string id = system->TextAt("ID");
      // The system reference is checked only when the model lists systems.
      if (!id.empty() && !systems.empty() && !FindSystem(id))
        throw ModelError("part " + part.id + ": system " + id + " does not exist");
    }
  }
}

void Model::ResolveSystem(Part& part) const {
  Node* system = part.node.Child("System");
  if (!system) return;
  const Node* known = FindSystem(system->TextAt("ID"));
  if (!known) return;
  for (const Node& child : known->children)
    if (!system->Child(child.name)) system->children.push_back(child);
}

}  // namespace vexor
