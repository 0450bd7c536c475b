/*
 * Runs a single-pick selection, takes the id of its first entity and opens that object. Once
 * acedSSGet succeeds, the selection set is freed on every path before the open, so a failed open
 * leaves nothing to free.
 */
#include "pick_entity.h"

#include <cstdint>

#include "platform/acad/selection.h"

acad::AcDbObject* PickEntity(const wchar_t* prompt, acad::AcDb::OpenMode mode) {
  const wchar_t* prompts[] = {prompt, L""};
  acad::ads_name set;
  if (acad::acedSSGet(L":$:S", prompts, nullptr, nullptr, set) != acad::RTNORM) return nullptr;
  std::int32_t length = 0;
  acad::ads_name entity;
  const bool picked = acad::acedSSLength(set, &length) == acad::RTNORM && length > 0 &&
                      acad::acedSSName(set, 0, entity) == acad::RTNORM;
  acad::AcDbObjectId id;
  const bool found = picked && acad::acdbGetObjectId(id, entity) == acad::eOk;
  acad::acedSSFree(set);
  if (!found) return nullptr;
  acad::AcDbObject* object = nullptr;
  if (acad::acdbOpenObject(object, id, mode) != acad::eOk) return nullptr;
  return object;
}
