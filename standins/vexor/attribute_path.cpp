/*
 * Reads and writes model values named by slash paths such as /Part/Bolt[1]/Size, and counts
 * elements through Count(...). ParsePath splits a path into steps, and Root picks the starting
 * node: the drawing, the project or the part with the given id. Select then walks each further
 * step by name, plus an optional index or Name text. ReadAttribute answers a node's text or a
 * count, while WriteAttribute sets one text, creating missing elements only after every check has
 * passed. Element names compare without regard to case and Name selectors compare exactly; every
 * outcome is one of the kPath codes.
 */
#include "vexor/attribute_path.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "part_ids.h"

namespace vexor {
namespace {

struct Step {
  std::string name;
  std::string selector;  // "" none; digits: an index; otherwise a Name
  bool HasIndex() const { return !selector.empty() && std::isdigit(static_cast<unsigned char>(selector[0])); }
  std::size_t Index() const { return static_cast<std::size_t>(std::strtoull(selector.c_str(), nullptr, 10)); }
};

struct ParsedPath {
  bool count = false;
  std::vector<Step> steps;  // steps[0] is the root: Part, dwg or Project
};

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Bolt gives the name Bolt, Bolt[2] an index and Bolt[M8] a Name selector. The forms [2], Bolt[],
// Bolt[2x], Bolt]x and Bolt[a[b]] are refused.
bool ParseStep(const std::string& text, Step* step) {
  const std::size_t open = text.find('[');
  if (open == std::string::npos) {
    step->name = text;
    return !text.empty() && text.find(']') == std::string::npos;
  }
  if (open == 0 || text.back() != ']') return false;
  step->name = text.substr(0, open);
  // The minus 2 drops both brackets: Bolt[12] has size 8 and open 4, giving substr(5, 2), that is
  // 12.
  step->selector = text.substr(open + 1, text.size() - open - 2);
  if (step->selector.empty() || step->selector.find_first_of("[]") != std::string::npos) return false;
  if (std::isdigit(static_cast<unsigned char>(step->selector[0])))
    for (char c : step->selector)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool ParsePath(std::string path, ParsedPath* parsed, std::string* error) {
  const std::string original = path;
  // The prefix matches in any case. The 6 skips Count( and the 7 also drops the closing
  // parenthesis, so Count(/dwg/Layer) becomes /dwg/Layer.
  if (StartsWithNoCase(path, "Count(")) {
    if (path.back() != ')') {
      *error = "Malformed path '" + original + "'";
      return false;
    }
    parsed->count = true;
    path = path.substr(6, path.size() - 7);
  }
  // A path needs a leading slash and at least one character after it, so / alone is refused.
  if (path.size() < 2 || path[0] != '/') {
    *error = "Malformed path '" + original + "'";
    return false;
  }
  std::size_t start = 1;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    Step step;
    if (!ParseStep(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start), &step)) {
      *error = "Malformed path '" + original + "'";
      return false;
    }
    parsed->steps.push_back(step);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  const Step& root = parsed->steps[0];
  // The root takes no selector, and its only names are Part, dwg and Project.
  if (!root.selector.empty() ||
      !(EqualsNoCase(root.name, "Part") || EqualsNoCase(root.name, "dwg") || EqualsNoCase(root.name, "Project"))) {
    *error = "Unknown path root '" + root.name + "' in '" + original + "'";
    return false;
  }
  return true;
}

// Children matching the step's name.
template <typename NodeT>
std::vector<NodeT*> Matches(NodeT& parent, const Step& step) {
  // Matches keeps the children's order, so an index counts only same-named siblings: among Bolt,
  // Nut, Bolt, the step Bolt[1] is the third child.
  std::vector<NodeT*> found;
  for (auto& child : parent.children)
    if (EqualsNoCase(child.name, step.name)) found.push_back(&child);
  return found;
}

template <typename NodeT>
NodeT* Select(NodeT& parent, const Step& step) {
  std::vector<NodeT*> found = Matches(parent, step);
  // No selector takes the first match, and an index past the matches gives null. A Name selector
  // compares the Name child's text exactly.
  if (step.selector.empty()) return found.empty() ? nullptr : found[0];
  if (step.HasIndex()) return step.Index() < found.size() ? found[step.Index()] : nullptr;
  for (NodeT* node : found)
    if (node->TextAt("Name") == step.selector) return node;
  return nullptr;
}

std::string StepText(const ParsedPath& path, std::size_t upTo) {
  std::string text;
  // Rebuilds the path up to and including step upTo for messages; an upTo past the end gives the
  // whole path.
  for (std::size_t i = 0; i <= upTo && i < path.steps.size(); ++i) {
    text += "/" + path.steps[i].name;
    if (!path.steps[i].selector.empty()) text += "[" + path.steps[i].selector + "]";
  }
  return text;
}

// The root node of the path, or null with *result and *error set.
template <typename ModelT, typename NodeT>
NodeT* Root(ModelT& model, const std::string& partId, const Step& root, std::string* error, int* result) {
  if (EqualsNoCase(root.name, "dwg")) return &model.dwg;
  if (EqualsNoCase(root.name, "Project")) return &model.project;
  if (partId.empty()) {
    *error = "No part id given for a /Part path";
    *result = kPathNoSuchPart;
    return nullptr;
  }
  auto* part = model.FindPart(partId);
  if (!part) {
    *error = "Part '" + partId + "' does not exist";
    *result = kPathNoSuchPart;
    return nullptr;
  }
  return &part->node;
}

bool IsPartIdStep(const ParsedPath& path, const Node& root) {
  // /Part/ID with no ID child is answered from the part's id itself and cannot be written.
  return path.steps.size() == 2 && EqualsNoCase(path.steps[0].name, "Part") &&
         EqualsNoCase(path.steps[1].name, "ID") && path.steps[1].selector.empty() && !root.Child("ID");
}

// Writes that name parts must name existing ones, so the model keeps its references whole.
bool CheckReferences(const Model& model, const ParsedPath& path, const std::string& value, std::string* error) {
  // Only Part paths are checked; empty ids and 0 are let through.
  if (!EqualsNoCase(path.steps[0].name, "Part")) return true;
  const std::string& last = path.steps.back().name;
  std::vector<std::string> ids;
  if (EqualsNoCase(last, "ConnectedTo") || EqualsNoCase(last, "MainPart"))
    ids.push_back(value);
  else if (EqualsNoCase(last, "PartList"))
    ids = SplitBlanks(value);
  for (const std::string& id : ids) {
    if (id.empty() || id == "0" || model.FindPart(id)) continue;
    *error = "Part '" + id + "' does not exist";
    return false;
  }
  return true;
}

}  // namespace

int ReadAttribute(const Model& model, const std::string& partId, const std::string& path, std::string* value,
                  std::string* error) {
  ParsedPath parsed;
  if (!ParsePath(path, &parsed, error)) return kPathMalformed;
  int result = kPathOk;
  const Node* node = Root<const Model, const Node>(model, partId, parsed.steps[0], error, &result);
  if (!node) return result;
  if (parsed.count) {
    if (parsed.steps.size() < 2) {
      *error = "Nothing to count in '" + path + "'";
      return kPathMalformed;
    }
    // Count walks every step but the last; a missing element on the way counts as 0 rather than an
    // error.
    for (std::size_t i = 1; i + 1 < parsed.steps.size() && node; ++i) node = Select(*node, parsed.steps[i]);
    std::size_t count = 0;
    if (node) {
      const Step& last = parsed.steps.back();
      // A last step without a selector counts every match, one with a selector 0 or 1. Three Bolt
      // children give 3.
      count = last.selector.empty() ? Matches(*node, last).size() : (Select(*node, last) ? 1 : 0);
    }
    *value = std::to_string(count);
    return kPathOk;
  }
  if (IsPartIdStep(parsed, *node)) {
    *value = model.FindPart(partId)->id;
    return kPathOk;
  }
  for (std::size_t i = 1; i < parsed.steps.size(); ++i) {
    node = Select(*node, parsed.steps[i]);
    if (!node) {
      *error = "Element " + StepText(parsed, i) + " does not exist";
      return kPathNoSuchElement;
    }
  }
  *value = node->text;
  return kPathOk;
}

int WriteAttribute(Model& model, const std::string& partId, const std::string& path, const std::string& value,
                   std::string* error) {
  ParsedPath parsed;
  if (!ParsePath(path, &parsed, error)) return kPathMalformed;
  if (parsed.count) {
    *error = "A count cannot be written: '" + path + "'";
    return kPathReadOnly;
  }
  int result = kPathOk;
  Node* node = Root<Model, Node>(model, partId, parsed.steps[0], error, &result);
  if (!node) return result;
  // Neither a bare root nor the part's id can be written.
  if (parsed.steps.size() < 2 || IsPartIdStep(parsed, *node)) {
    *error = "Element " + StepText(parsed, parsed.steps.size()) + " cannot be written";
    return kPathReadOnly;
  }
  if (!CheckReferences(model, parsed, value, error)) return kPathBadReference;
  // Find the first missing step before changing anything, so a refused write leaves the model as it was.
  for (std::size_t i = 1; i < parsed.steps.size(); ++i) {
    const Step& step = parsed.steps[i];
    Node* next = Select(*node, step);
    if (!next) {
      // A missing index may only append: with two Bolt children, Bolt[2] creates the third, while
      // Bolt[3] is refused.
      if (step.HasIndex() && step.Index() != Matches(*node, step).size()) {
        *error = "Element " + StepText(parsed, i) + " does not exist";
        return kPathNoSuchElement;
      }
      // Everything below a new element is new as well, so later indexes can only be 0.
      for (std::size_t j = i + 1; j < parsed.steps.size(); ++j) {
        if (parsed.steps[j].HasIndex() && parsed.steps[j].Index() != 0) {
          *error = "Element " + StepText(parsed, j) + " does not exist";
          return kPathNoSuchElement;
        }
      }
      // A named selector also gets a Name child, so Select finds the new element by it next time.
      for (std::size_t j = i; j < parsed.steps.size(); ++j) {
        const Step& s = parsed.steps[j];
        node->children.emplace_back(s.name);
        // node moves down to the element just added, so each later step is created inside the one
        // before.
        node = &node->children.back();
        if (!s.selector.empty() && !s.HasIndex()) node->children.emplace_back("Name", s.selector);
      }
      break;
    }
    node = next;
  }
  node->text = value;
  return kPathOk;
}

}  // namespace vexor
