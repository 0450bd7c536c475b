// Entities of the working drawing: appending to model space, attributes of block references, moving.
#pragma once

#include "platform/acad/database.h"

namespace VXUtils {

// Appends the entity to the working database's model space. Afterwards the database owns the entity, which is
// still open for write: the caller closes it. Returns the first failing status, else the last close's.
acad::ErrorStatus AppendToModelSpace(acad::AcDbEntity* entity, acad::AcDbObjectId& id);

// Sets the text of every attribute of the (open) reference whose tag matches `tag` in its first 32
// characters, case included. 0, or -1 for a null reference or after a reported failure.
int UpdateAttribute(acad::AcDbBlockReference* reference, const char* tag, const char* text);

// Moves the entity by the vector. Raises std::runtime_error when it cannot be opened for write.
void MoveEntity(const acad::AcDbObjectId& id, const acad::AcGeVector3d& offset);

}  // namespace VXUtils
