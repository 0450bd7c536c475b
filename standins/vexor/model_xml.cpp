// The model file: XML, documented in docs/vexor.md.
#include <tinyxml.h>

#include <fstream>
#include <sstream>

#include "vexor/model.h"
#include "xml/document_limits.h"
#include "xml_nodes.h"

namespace vexor {
namespace {

// Root element name, required exactly on read and written on save.
constexpr const char* kRoot = "VexorModel";

// Writes only the node's name, text and children, recursively; LinkEndChild hands each new TinyXML
// node to its parent, so the document frees them. A node with empty text gets no text child.
void WriteNode(const Node& node, TiXmlElement* parent) {
  TiXmlElement* element = new TiXmlElement(node.name);
  parent->LinkEndChild(element);
  if (!node.text.empty()) element->LinkEndChild(new TiXmlText(node.text));
  for (const Node& child : node.children) WriteNode(child, element);
}

// A missing list gives an empty vector. Non-element children such as comments are skipped, and any
// element not named exactly itemName throws with its line.
std::vector<Node> ReadList(const TiXmlElement* root, const char* listName, const char* itemName) {
  std::vector<Node> items;
  const TiXmlElement* list = root->FirstChildElement(listName);
  if (!list) return items;
  for (const TiXmlElement* item = list->FirstChildElement(); item; item = item->NextSiblingElement()) {
    if (item->ValueStr() != itemName)
      throw ModelError(std::string("unexpected element <") + item->Value() + "> in <" + listName + "> at line " +
                       std::to_string(item->Row()));
    items.push_back(NodeFromXml(item));
  }
  return items;
}

}  // namespace

Model ParseModel(const std::string& xmlText) {
  // The shape check runs on the raw text first, so a document it rejects never reaches TinyXML.
  const std::string problem = xml::DocumentShapeProblem(xmlText, /*utf8=*/true);
  if (!problem.empty()) throw ModelError(problem);
  TiXmlDocument document;
  document.Parse(xmlText.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error())
    throw ModelError(std::string("not well-formed XML: ") + document.ErrorDesc() + " at line " +
                     std::to_string(document.ErrorRow()) + ", column " + std::to_string(document.ErrorCol()));
  const TiXmlElement* root = document.RootElement();
  if (!root || root->ValueStr() != kRoot) throw ModelError(std::string("the root element is not <") + kRoot + ">");

  Model model;
  // The version attribute is optional; without it hostVersion keeps the Model default. It must be
  // read to the end: "12" passes, but "12 " or "12abc" leaves unread text, so eof is not reached
  // and it throws.
  if (const char* version = root->Attribute("version")) {
    std::istringstream in(version);
    if (!(in >> model.hostVersion) || !in.eof())
      throw ModelError(std::string("version \"") + version + "\" is not a number");
  }
  // Only the first dwg and Project children are read; when either is missing its Node stays
  // default.
  if (const TiXmlElement* dwg = root->FirstChildElement("dwg")) model.dwg = NodeFromXml(dwg);
  if (const TiXmlElement* project = root->FirstChildElement("Project")) model.project = NodeFromXml(project);
  model.systems = ReadList(root, "Systems", "System");

  // Read here rather than with ReadList because each Part also needs a non-empty id attribute.
  if (const TiXmlElement* parts = root->FirstChildElement("Parts")) {
    for (const TiXmlElement* item = parts->FirstChildElement(); item; item = item->NextSiblingElement()) {
      if (item->ValueStr() != "Part")
        throw ModelError(std::string("unexpected element <") + item->Value() + "> in <Parts> at line " +
                         std::to_string(item->Row()));
      Part part;
      const char* id = item->Attribute("id");
      if (!id || !*id) throw ModelError("the part at line " + std::to_string(item->Row()) + " has no id");
      part.id = id;
      part.node = NodeFromXml(item);
      model.parts.push_back(std::move(part));
    }
  }
  // Validate sees all parts before ResolveSystem runs on each, in file order.
  model.Validate();
  for (Part& part : model.parts) model.ResolveSystem(part);
  return model;
}

Model LoadModelFile(const std::string& path) {
  // Opened at the end so tellg gives the size; seekg(0) below rewinds before the read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw ModelError("cannot open model file " + path);
  // Told by its size before it is read.
  const std::string tooLarge = xml::DocumentSizeProblem(static_cast<unsigned long long>(in.tellg()));
  if (!tooLarge.empty()) throw ModelError("model file " + path + ": " + tooLarge);
  in.seekg(0);
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return ParseModel(text.str());
  } catch (const ModelError& e) {
    throw ModelError("model file " + path + ": " + e.what());
  }
}

std::string WriteModel(const Model& model) {
  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
  TiXmlElement* root = new TiXmlElement(kRoot);
  document.LinkEndChild(root);
  root->SetAttribute("version", model.hostVersion);
  // dwg and project are written whatever they hold, each under its own node name.
  WriteNode(model.dwg, root);
  WriteNode(model.project, root);
  TiXmlElement* systems = new TiXmlElement("Systems");
  root->LinkEndChild(systems);
  for (const Node& system : model.systems) WriteNode(system, systems);
  TiXmlElement* parts = new TiXmlElement("Parts");
  root->LinkEndChild(parts);
  for (const Part& part : model.parts) {
    WriteNode(part.node, parts);
    // WriteNode just appended the part's element, so it is the last child of <Parts>, and the id
    // goes on it.
    parts->LastChild()->ToElement()->SetAttribute("id", part.id);
  }
  TiXmlPrinter printer;
  // Two-space indent per nesting level in the output text.
  printer.SetIndent("  ");
  document.Accept(&printer);
  return printer.Str();
}

void SaveModelFile(const Model& model, const std::string& path) {
  const std::string text = WriteModel(model);
  // A file this program could not read back is not written: the old one stays.
  const std::string problem = xml::DocumentShapeProblem(text, /*utf8=*/true);
  if (!problem.empty()) throw ModelError("model file " + path + " not written: " + problem);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush())
    throw ModelError("cannot write model file " + path);
}

}  // namespace vexor
