// The single-entity pick on the command line.
#pragma once

#include "platform/acad/database.h"

// Asks the user to pick one entity with `prompt` (":$:S": own prompt, single pick; nothing filtered) and
// opens it with `mode`. Null when the user cancelled or entered nothing, or the pick or the open failed. The
// caller closes the object.
acad::AcDbObject* PickEntity(const wchar_t* prompt, acad::AcDb::OpenMode mode);
