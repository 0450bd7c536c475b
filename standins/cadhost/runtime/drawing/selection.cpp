// Selection sets: a pick is answered on the command line with an entity's handle.
#include <cwchar>
#include <map>
#include <vector>

#include "cadhost/input_source.h"
#include "drawing_runtime.h"
#include "platform/acad/print.h"
#include "platform/acad/selection.h"

namespace cadhost {
namespace {

// Live sets are keyed by the number handed out in ads_name[0]. next only grows, so a freed set's
// number is not handed out again and stays unknown to acedSSLength and acedSSName.
struct SelectionSets {
  std::map<std::int64_t, std::vector<acad::AcDbObjectId>> live;
  std::int64_t next = 1;
};

// A function-local static, built on first call and shared by every acedSS function here.
SelectionSets& Sets() {
  static SelectionSets sets;
  return sets;
}

void Print(const std::wstring& text) { acad::acutPrintf(L"%ls", text.c_str()); }

// An entity of the drawing that a user may pick: not erased, not a table or record, not an attribute (those
// are picked through their block reference).
bool Pickable(acad::AcDbDatabase& database, acad::AcDbHandle handle, acad::AcDbObjectId& id) {
  // getObjectId fails for a handle the drawing doesn't know. The dynamic casts then keep entities
  // and drop attributes.
  if (database.getObjectId(id, false, handle) != acad::eOk) return false;
  acad::AcDbObject* object = acad::DatabaseAccess::find(database, handle);
  return dynamic_cast<acad::AcDbEntity*>(object) != nullptr && dynamic_cast<acad::AcDbAttribute*>(object) == nullptr;
}

}  // namespace

// Sets picked and not yet freed with acedSSFree.
int LiveSelectionSetCount() { return static_cast<int>(Sets().live.size()); }

}  // namespace cadhost

namespace acad {

// Only mode ":$:S" with no points and no filter is accepted; anything else gives RTREJ. When
// prompts is given, it is read as an array of wide strings whose first entry is the prompt.
int acedSSGet(const ACHAR* mode, const void* prompts, const void* points, const resbuf* filter, ads_name set) {
  if (set == nullptr) return RTERROR;
  // Both slots are cleared first, so the caller sees a zero name on every failure after this
  // point.
  set[0] = set[1] = 0;
  if (mode == nullptr || std::wcscmp(mode, L":$:S") != 0 || points != nullptr || filter != nullptr) return RTREJ;
  const ACHAR* const* texts = static_cast<const ACHAR* const*>(prompts);
  const std::wstring prompt = (texts != nullptr && texts[0] != nullptr) ? texts[0] : L"Select objects: ";
  cadhost::Document* document = cadhost::CurrentDocument();
  if (document == nullptr) return RTERROR;
  for (;;) {
    cadhost::Print(prompt);
    std::string line;
    const cadhost::InputKind kind = cadhost::NextInput(line);
    // Any input other than text cancels the whole selection.
    if (kind != cadhost::InputKind::kText) {
      cadhost::Print(L"*Cancel*\n");
      return RTCAN;
    }
    const std::string::size_type first = line.find_first_not_of(" \t");
    // A blank or all-blank line ends with RTERROR instead of prompting again.
    if (first == std::string::npos) return RTERROR;
    // Trims spaces and tabs at both ends. For "  2A \t", first is 2 and the last non-blank is 3,
    // so typed is "2A".
    const std::string typed = line.substr(first, line.find_last_not_of(" \t") - first + 1);
    AcDbObjectId id;
    if (cadhost::Pickable(*document->database(), AcDbHandle(typed.c_str()), id)) {
      cadhost::SelectionSets& sets = cadhost::Sets();
      // Each set holds exactly the one picked entity; set[1] stays 0.
      set[0] = sets.next++;
      sets.live[set[0]] = {id};
      return RTNORM;
    }
    // An unknown or unpickable handle reprints the prompt and reads another line.
    cadhost::Print(L"No entity with the handle " + cadhost::Widen(typed) + L" in this drawing.\n");
  }
}

int acedSSLength(const ads_name set, std::int32_t* length) {
  if (set == nullptr || length == nullptr) return RTERROR;
  const auto found = cadhost::Sets().live.find(set[0]);
  if (found == cadhost::Sets().live.end()) return RTERROR;
  *length = static_cast<std::int32_t>(found->second.size());
  return RTNORM;
}

int acedSSName(const ads_name set, std::int32_t index, ads_name entity) {
  if (set == nullptr || entity == nullptr) return RTERROR;
  const auto found = cadhost::Sets().live.find(set[0]);
  // index must lie in 0..length-1. The name itself comes from acdbGetAdsName.
  if (found == cadhost::Sets().live.end() || index < 0 || static_cast<std::size_t>(index) >= found->second.size())
    return RTERROR;
  return acdbGetAdsName(entity, found->second[static_cast<std::size_t>(index)]) == eOk ? RTNORM : RTERROR;
}

int acedSSFree(const ads_name set) {
  if (set == nullptr) return RTERROR;
  // Freeing a number that is not live, or freeing it a second time, gives RTERROR.
  return cadhost::Sets().live.erase(set[0]) == 1 ? RTNORM : RTERROR;
}

// An entity name is the handle and the database's address: valid while that drawing is open.
ErrorStatus acdbGetAdsName(ads_name entity, const AcDbObjectId& id) {
  if (entity == nullptr || id.isNull()) return eNullObjectId;
  entity[0] = static_cast<std::int64_t>(id.handle().value());
  // The second slot carries the database address so that acdbGetObjectId can refuse a name from
  // another drawing.
  entity[1] = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(id.database()));
  return eOk;
}

// Only names from the working database resolve: entity[1] must equal its address and the handle
// must still find an object. id is null on each failure.
ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name entity) {
  id = AcDbObjectId::kNull;
  if (entity == nullptr) return eInvalidInput;
  AcDbDatabase* database = acdbWorkingDatabase();
  if (database == nullptr || reinterpret_cast<std::intptr_t>(database) != static_cast<std::intptr_t>(entity[1]))
    return eInvalidInput;
  const AcDbHandle handle(static_cast<std::uint64_t>(entity[0]));
  if (DatabaseAccess::find(*database, handle) == nullptr) return eInvalidInput;
  id = AcDbObjectId(database, handle);
  return eOk;
}

}  // namespace acad
