/*
 * Applies server requests that create, erase or move parts in a Model. Each entry parses the
 * request text with ParseRequest into a Node tree, checks it, and returns 0 on success or
 * kRequestRefused with *error set. Every check comes before the first change, so a refused request
 * leaves the model as it was. Creation goes through AddPart, which takes its id from the caller's
 * allocator when one is given, else from NextPartId. Erasing also clears references to the erased
 * ids in the Connection and Package nodes of the parts that remain.
 */
#include <algorithm>
#include <set>
#include <sstream>

#include "vexor/requests.h"
#include "part_ids.h"
#include "xml_nodes.h"

namespace vexor {
namespace {

constexpr int kRequestRefused = 1;

// Every ConnectedTo below the node must name an existing part.
bool CheckConnections(const Model& model, const Node& node, std::string* error) {
  for (const Node& child : node.children) {
    if (EqualsNoCase(child.name, "ConnectedTo") && !IsNoPart(child.text) && !model.FindPart(child.text)) {
      *error = "Part '" + child.text + "' does not exist";
      return false;
    }
    if (!CheckConnections(model, child, error)) return false;
  }
  return true;
}

int AddPart(Model& model, Node node, const std::function<std::string()>& allocateId, std::string* newId) {
  Part part;
  // The allocator runs only here, after every check, so a refused request allocates no id.
  part.id = allocateId ? allocateId() : model.NextPartId();
  part.node = std::move(node);
  // The element name is forced to "Part", whatever the request called it.
  part.node.name = "Part";
  model.ResolveSystem(part);
  *newId = part.id;
  model.parts.push_back(std::move(part));
  return 0;
}

}  // namespace

int CreatePartFromRequest(Model& model, const std::string& request, const std::function<std::string()>& allocateId,
                          std::string* newId, std::string* error) {
  Node root;
  if (!ParseRequest(request, "CreatePart", &root, error)) return kRequestRefused;
  const Node* partElement = root.Child("Part");
  if (!partElement) {
    *error = "CreatePart request has no Part element";
    return kRequestRefused;
  }
  if (partElement->TextAt("Type/Define").empty()) {
    *error = "CreatePart request has no Part/Type/Define";
    return kRequestRefused;
  }
  // The Part element's copy gets the request's other top-level children after its own, so a
  // <System> beside <Part> ends up inside the part and is checked below.
  Node node = *partElement;
  for (const Node& child : root.children)
    if (&child != partElement) node.children.push_back(child);
  if (!CheckConnections(model, node, error)) return kRequestRefused;
  if (const Node* system = node.Child("System")) {
    const std::string id = system->TextAt("ID");
    // The system id is checked only when the model has systems; with an empty list any id passes.
    if (!id.empty() && !model.systems.empty() && !model.FindSystem(id)) {
      *error = "System " + id + " does not exist";
      return kRequestRefused;
    }
  }
  return AddPart(model, std::move(node), allocateId, newId);
}

int CreateConnectionStubFromRequest(Model& model, const std::string& request,
                                    const std::function<std::string()>& allocateId, std::string* newId,
                                    std::string* error) {
  Node root;
  if (!ParseRequest(request, "CreateConnectionStub", &root, error)) return kRequestRefused;
  if (root.TextAt("Function/Name").empty()) {
    *error = "CreateConnectionStub request has no Function/Name";
    return kRequestRefused;
  }
  const std::string parent = root.TextAt("ParentPart");
  if (!parent.empty() && !model.FindPart(parent)) {
    *error = "Parent part '" + parent + "' does not exist";
    return kRequestRefused;
  }
  if (!CheckConnections(model, root, error)) return kRequestRefused;
  // Type/Define is set first, then every top-level child of the request is appended, Function and
  // ParentPart included.
  Node node("Part");
  node.SetTextAt("Type/Define", "EWAPART_CONNECTIONSTUB");
  for (const Node& child : root.children) node.children.push_back(child);
  return AddPart(model, std::move(node), allocateId, newId);
}

int ErasePartsFromRequest(Model& model, const std::string& request, std::vector<std::string>* erased,
                          std::string* error) {
  Node root;
  if (!ParseRequest(request, "ErasePart", &root, error)) return kRequestRefused;
  const Node* list = root.Child("PartList");
  if (!list) {
    *error = "ErasePart request has no PartList";
    return kRequestRefused;
  }
  // Duplicates collapse: "P1 P1" gives one entry.
  std::set<std::string> ids;  // the model's own spelling of each id
  for (const std::string& id : SplitBlanks(list->text)) {
    const Part* part = model.FindPart(id);
    if (!part) {
      *error = "Part '" + id + "' does not exist";
      return kRequestRefused;
    }
    ids.insert(part->id);
  }
  // Ids match the set case-insensitively.
  auto gone = [&ids](const std::string& id) {
    return std::any_of(ids.begin(), ids.end(), [&id](const std::string& e) { return EqualsNoCase(e, id); });
  };
  model.parts.erase(std::remove_if(model.parts.begin(), model.parts.end(),
                                   [&gone](const Part& part) { return gone(part.id); }),
                    model.parts.end());
  // What pointed at an erased part now points at nothing.
  for (Part& part : model.parts) {
    for (Node& child : part.node.children) {
      if (EqualsNoCase(child.name, "Connection")) {
        // A connection to an erased part becomes "0", meaning no part.
        if (Node* to = child.Child("ConnectedTo"); to && gone(to->text)) to->text = "0";
      } else if (EqualsNoCase(child.name, "Package")) {
        if (Node* partList = child.Child("PartList")) {
          std::string kept;
          for (const std::string& id : SplitBlanks(partList->text))
            if (!gone(id)) kept += (kept.empty() ? "" : " ") + id;
          partList->text = kept;
        }
        // MainPart is cleared to "", not "0".
        if (Node* main = child.Child("MainPart"); main && gone(main->text)) main->text = "";
      }
    }
  }
  // Erased ids come out in set order, not request order.
  erased->assign(ids.begin(), ids.end());
  return 0;
}

int MovePartsFromRequest(Model& model, const std::string& request, std::vector<std::string>* moved,
                         std::string* error) {
  Node root;
  if (!ParseRequest(request, "MovePart", &root, error)) return kRequestRefused;
  double d[3];
  // Three leading numbers are needed; any text after them is ignored, so "1 2 3 x" is accepted.
  std::istringstream vector(root.TextAt("Vector/WCS"));
  if (!(vector >> d[0] >> d[1] >> d[2])) {
    *error = "MovePart request has no Vector/WCS of three numbers";
    return kRequestRefused;
  }
  // Every id is resolved before any part moves, so an unknown id refuses without moving anything.
  std::vector<Part*> parts;
  for (const std::string& id : SplitBlanks(root.TextAt("PartList"))) {
    Part* part = model.FindPart(id);
    if (!part) {
      *error = "Part '" + id + "' does not exist";
      return kRequestRefused;
    }
    parts.push_back(part);
  }
  for (Part* part : parts) {
    double p[3] = {0, 0, 0};
    std::istringstream position(part->node.TextAt("Position/WCS"));
    // Coordinates missing from Position/WCS count as 0.
    position >> p[0] >> p[1] >> p[2];
    std::ostringstream text;
    // Seventeen significant digits let the sum read back as the same double, e.g. 0.1+0.2 prints
    // as 0.30000000000000004.
    text.precision(17);
    text << p[0] + d[0] << ' ' << p[1] + d[1] << ' ' << p[2] + d[2];
    part->node.SetTextAt("Position/WCS", text.str());
    moved->push_back(part->id);
  }
  return 0;
}

}  // namespace vexor
