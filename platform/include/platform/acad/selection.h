// Selection sets and entity names.
//
// Picking on this host is typed: the user answers a pick prompt with the hexadecimal handle of an entity of
// the current drawing. A selection set lives until acedSSFree; entity names stay valid while the drawing is
// open.
#pragma once

#include "platform/acad/database.h"
#include "platform/acad/types.h"

namespace acad {

// Asks for a selection. Supported mode: ":$:S" with prompts[0] the prompt (null: "Select objects: ") and
// the single-pick rule (one entity, then done). Other modes, points and filters give RTREJ.
// RTNORM with a set of one entity; RTCAN for "^C" or the end of input; RTERROR for an empty answer.
// A handle that names no entity of the drawing prints why and asks again.
int acedSSGet(const ACHAR* mode, const void* prompts, const void* points, const resbuf* filter, ads_name set);
int acedSSLength(const ads_name set, std::int32_t* length);
// The entity name at index; RTERROR past the end or for an unknown set.
int acedSSName(const ads_name set, std::int32_t index, ads_name entity);
int acedSSFree(const ads_name set);

// The object id of an entity name; eInvalidInput for a name not from this drawing.
ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name entity);
// The entity name of an object id.
ErrorStatus acdbGetAdsName(ads_name entity, const AcDbObjectId& id);

}  // namespace acad
