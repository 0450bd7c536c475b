/*
 * Builds the export document the server returns for a choice, declared as windows-1252, with the
 * request's faults shaping it. A choice yields URLs for the two database files and one "device"
 * element per silencer, each a renamed clone of its catalogue element; no choice yields an error
 * element. Faults can make a comment-only document, add error, warning or large filler, nest the
 * devices, strip elements, or cut the text in half. DevicesFor decides which silencers go in.
 */
#include "configurator/export_document.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

#include "configurator/text_codec.h"

namespace configurator {
namespace {

// An empty text gives an empty element; nodes are created with new and handed to the parent
// through LinkEndChild.
void AddText(TiXmlElement* parent, const char* name, const std::string& text) {
  auto* e = new TiXmlElement(name);
  if (!text.empty()) e->LinkEndChild(new TiXmlText(text.c_str()));
  parent->LinkEndChild(e);
}

// The next sibling is taken before RemoveChild, which removes the child; a matching element goes
// with its whole subtree and is not searched further. The parent itself is never tested.
void RemoveAllNamed(TiXmlElement* parent, const std::string& name) {
  TiXmlElement* child = parent->FirstChildElement();
  while (child) {
    TiXmlElement* next = child->NextSiblingElement();
    if (name == child->Value()) parent->RemoveChild(child);
    else RemoveAllNamed(child, name);
    child = next;
  }
}

}  // namespace

std::string BuildExport(const ExportRequest& request) {
  TiXmlDocument doc;
  doc.LinkEndChild(new TiXmlDeclaration("1.0", "windows-1252", ""));
  // Returns before any other fault and before the windows-1252 conversion.
  if (FindFault(request.faults, FaultKind::kEmpty, FaultTarget::kExport)) {
    doc.LinkEndChild(new TiXmlComment(" no product "));
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return printer.Str();
  }
  auto* root = new TiXmlElement("VexorExport");
  root->SetAttribute("supplier", "Brondel");
  doc.LinkEndChild(root);

  // An error fault adds an error even when devices are present, and takes the place of the
  // no-choice text when there are none.
  if (const Fault* f = FindFault(request.faults, FaultKind::kError, FaultTarget::kExport))
    AddText(root, "error", f->value);
  else if (request.devices.empty())
    AddText(root, "error", kNoChoiceText);
  if (const Fault* f = FindFault(request.faults, FaultKind::kWarning, FaultTarget::kExport))
    AddText(root, "warning", f->value);

  if (!request.devices.empty()) {
    AddText(root, "DdqFileUrl", request.ddqUrl);
    AddText(root, "QpdFileUrl", request.qpdUrl);
    // The value was checked as a whole number by MakeFault.
    if (const Fault* f = FindFault(request.faults, FaultKind::kLarge, FaultTarget::kExport)) {
      const std::size_t bytes = std::strtoul(f->value.c_str(), nullptr, 10);
      root->LinkEndChild(new TiXmlComment(std::string(bytes, 'x').c_str()));
    }
    TiXmlElement* deviceParent = root;
    if (FindFault(request.faults, FaultKind::kNested, FaultTarget::kExport)) {
      deviceParent = new TiXmlElement("products");
      root->LinkEndChild(deviceParent);
    }
    for (const Silencer* s : request.devices) {
      auto* device = static_cast<TiXmlElement*>(s->element->Clone());
      device->SetValue("device");
      deviceParent->LinkEndChild(device);
    }
  }
  // Each missing fault strips every element of its name below the root, wherever it was added
  // above.
  for (const Fault& f : request.faults)
    if (f.kind == FaultKind::kMissing) RemoveAllNamed(root, f.value);

  TiXmlPrinter printer;
  printer.SetIndent("  ");
  doc.Accept(&printer);
  // Converted after printing; the malformed cut below halves the converted bytes.
  std::string text = Utf8ToWindows1252(printer.Str());
  if (FindFault(request.faults, FaultKind::kMalformed, FaultTarget::kExport)) {
    // Half a document: the root element, at least, is never closed.
    text.resize(text.size() / 2);
  }
  return text;
}

// The chosen silencer comes first, then three passes fill the list up to count in catalogue order:
// those that fit the duct, those of the same shape, then any, never twice. Example: count 3 with
// one other fitting silencer gives the chosen one, that one, and the first other of the same
// shape. A count of 1 or less still returns the chosen silencer alone.
std::vector<const Silencer*> DevicesFor(const Catalogue& catalogue, const Silencer& chosen, const Duct* duct,
                                        int count) {
  std::vector<const Silencer*> list{&chosen};
  auto add = [&](auto&& accept) {
    for (const Silencer& s : catalogue.silencers) {
      if (static_cast<int>(list.size()) >= count) return;
      if (std::find(list.begin(), list.end(), &s) == list.end() && accept(s)) list.push_back(&s);
    }
  };
  if (duct) add([&](const Silencer& s) { return Fits(s, *duct); });
  add([&](const Silencer& s) { return s.shape == chosen.shape; });
  add([](const Silencer&) { return true; });
  return list;
}

}  // namespace configurator
