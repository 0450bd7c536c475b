/*
 * Implements the VEXOSILX command. It prompts for a family key and user code and looks the product
 * up among the project's QPDClass nodes. It then prompts, until the answer is usable, for three
 * numbers or an entity handle. Last, it makes a new part entity and appends a silencer Part under
 * that handle to the current model. Ask trims answers, FindProduct matches them, ParsePoint or
 * PositionOfHandle turns the answer into a point, and FormatPoint writes that point back as text.
 * Every prompt comes before the entity is created, so a cancel leaves both drawing and model
 * untouched.
 */
#include "vexosilx.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "cadhost/names.h"
#include "drawing_link.h"
#include "platform/acad/database.h"
#include "platform/acad/docman.h"
#include "platform/acad/input.h"
#include "platform/acad/print.h"
#include "vexor/control.h"
#include "vexor/model.h"
#include "vexor/product_record.h"

namespace vexor_drawing {

namespace {

// Unlike the other messages, no line breaks are added here; each caller puts in its own.
void Say(const std::string& utf8) { acad::acutPrintf(L"%ls", cadhost::WideFromUtf8(utf8).c_str()); }

// One answer; false for Escape or the end of the input.
bool Ask(const wchar_t* prompt, std::string& answer) {
  wchar_t text[1024];
  // Escape and end of input both come back as something other than RTNORM.
  if (acad::acedGetString(1, prompt, text, sizeof text / sizeof text[0]) != acad::RTNORM) return false;
  answer = cadhost::Utf8FromWide(text);
  const auto first = answer.find_first_not_of(" \t");
  // Leading and trailing blanks and tabs are trimmed: "  A1 \t" becomes "A1", and an all-blank
  // answer becomes "".
  answer = first == std::string::npos ? "" : answer.substr(first, answer.find_last_not_of(" \t") - first + 1);
  return true;
}

bool SameText(const std::string& a, const std::string& b) { return cadhost::SameName(cadhost::WideFromUtf8(a), cadhost::WideFromUtf8(b)); }

// qpdClass is a copy, but product points into model.project and holds only while those children
// stay unchanged.
struct ProjectProduct {
  std::string qpdClass;
  const vexor::Node* product = nullptr;
};

// The project's product with that family key and user code; its node is null when there is none.
ProjectProduct FindProduct(const vexor::Model& model, const std::string& familyKey, const std::string& userCode) {
  // Class and product element names and the user code compare with SameName; the family key must
  // match exactly. The first match in project order wins.
  for (const vexor::Node& qpdClass : model.project.children) {
    if (!SameText(qpdClass.name, "QPDClass")) continue;
    for (const vexor::Node& product : qpdClass.children)
      if (SameText(product.name, "Part") && product.TextAt("Productfamilykey") == familyKey &&
          SameText(product.TextAt("Usercode"), userCode))
        return {qpdClass.TextAt("Name"), &product};
  }
  return {};
}

// The product's code from the data the project keeps for it, else from its listing.
std::string ProductCodeOf(const vexor::Node& product) {
  // A non-empty code in the kept record wins over the ProductCode text.
  if (const vexor::Node* record = product.Child(vexor::kRecordNode)) {
    const std::string code = vexor::RecordText(*record, vexor::kProductCodeAttribute);
    if (!code.empty()) return code;
  }
  return product.TextAt("ProductCode");
}

// Commas become blanks, so "1,2,3" and "1 2 3" both parse. The classic locale makes "." the
// decimal point, and any word after the third number fails, so "1,2,3,4" is refused.
bool ParsePoint(const std::string& text, double point[3]) {
  std::string spaced = text;
  for (char& c : spaced)
    if (c == ',') c = ' ';
  std::istringstream stream(spaced);
  stream.imbue(std::locale::classic());
  std::string rest;
  return static_cast<bool>(stream >> point[0] >> point[1] >> point[2]) && !(stream >> rest);
}

// The position of the entity with that handle: a part's model position, a block reference's insertion point,
// a line's start. False when there is no such entity.
bool PositionOfHandle(const std::string& text, double point[3], std::string& partId) {
  acad::AcDbDatabase* database = acad::acdbWorkingDatabase();
  const acad::AcDbHandle handle(text.c_str());
  acad::AcDbObjectId id;
  // The handle must name a live object of the working database; erased or unknown handles return
  // false.
  if (database == nullptr || handle.isNull() || database->getObjectId(id, false, handle) != acad::eOk) return false;
  // A Vexor part is recognized by its id; only then is partId set. Coordinates missing from
  // Position/WCS stay 0.
  if (const vexor::Part* part = vexor::CurrentModel().FindPart(text)) {
    partId = part->id;
    std::istringstream stream(part->node.TextAt("Position/WCS"));
    stream.imbue(std::locale::classic());
    point[0] = point[1] = point[2] = 0;
    stream >> point[0] >> point[1] >> point[2];
    return true;
  }
  acad::AcDbEntity* entity = nullptr;
  if (acad::acdbOpenObject(entity, id, acad::AcDb::kForRead) != acad::eOk) return false;
  acad::AcGePoint3d at;
  bool found = true;
  // point is written even when found is false; the caller then asks again.
  if (auto* reference = dynamic_cast<acad::AcDbBlockReference*>(entity))
    at = reference->position();
  else if (auto* line = dynamic_cast<acad::AcDbLine*>(entity))
    at = line->startPoint();
  else
    found = false;
  entity->close();
  point[0] = at.x;
  point[1] = at.y;
  point[2] = at.z;
  return found;
}

std::string FormatPoint(const double point[3]) {
  char text[128];
  // %g keeps six significant digits: 0.5 prints as "0.5", 1234567.5 as "1.23457e+06".
  std::snprintf(text, sizeof text, "%g %g %g", point[0], point[1], point[2]);
  return text;
}

}  // namespace

void InsertSilencerCommand() {
  std::string familyKey, userCode;
  if (!Ask(L"\nProduct family key: ", familyKey) || !Ask(L"\nUser code: ", userCode)) {
    Say("*Cancel*\n");
    return;
  }
  const ProjectProduct found = FindProduct(vexor::CurrentModel(), familyKey, userCode);
  if (found.product == nullptr) {
    Say("\nVexor: the project has no product with product family key \"" + familyKey + "\" and user code \"" +
        userCode + "\". Nothing was inserted.\n");
    return;
  }
  // The product as the project holds it, taken now: the model may change before the part is made.
  const std::string qpdClass = found.qpdClass;
  const std::string productCode = ProductCodeOf(*found.product);

  double point[3] = {0, 0, 0};
  std::string connectTo;
  for (;;) {
    std::string answer;
    if (!Ask(L"\nInsertion point (x,y,z) or the handle of an entity: ", answer)) {
      Say("*Cancel*\n");
      return;
    }
    // Numbers are tried first, so an answer that reads as three numbers is never taken as a
    // handle.
    if (ParsePoint(answer, point) || PositionOfHandle(answer, point, connectTo)) break;
    Say("Give three numbers or the handle of an entity of the drawing.\n");
  }

  // The entity is made only after every prompt, so a cancel earlier leaves the drawing unchanged.
  const std::string id = NewPartEntity();
  if (id.empty()) {
    Say("\nVexor: no drawing is open. Nothing was inserted.\n");
    return;
  }
  vexor::Part part;
  part.id = id;
  part.node.SetTextAt("Type/Define", "EWAPART_SILENCER");
  part.node.SetTextAt("QPDClass", qpdClass);
  part.node.SetTextAt("Usercode", userCode);
  part.node.SetTextAt("Productfamilykey", familyKey);
  part.node.SetTextAt("ProductCode", productCode);
  part.node.SetTextAt("Position/WCS", FormatPoint(point));
  part.node.SetTextAt("Direction/WCS", "1 0 0");
  part.node.SetTextAt("Normal/WCS", "0 0 1");
  // "0" stands for no part, as IsNoPart reads it.
  part.node.SetTextAt("Connection/ConnectedTo", connectTo.empty() ? "0" : connectTo);
  // The entity already exists under this id, so part and entity share the handle from the start.
  vexor::CurrentModel().parts.push_back(part);
  Say("\nVexor: silencer " + id + " of product " + familyKey + " (user code " + userCode + ", " + qpdClass +
      ") inserted at " + FormatPoint(point) + (connectTo.empty() ? "" : ", connected to " + connectTo) + ".\n");
}

}  // namespace vexor_drawing
