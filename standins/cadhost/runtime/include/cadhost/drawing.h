// The CAD host's drawing, seen from the host program, other stand-ins and tests: opening and saving drawing
// files, sections that other applications keep in the file, taking part in transactions, input queued by
// sendStringToExecute, and a few checks for tests. The file format is described in docs/cadhost.md.
#pragma once

#include <functional>
#include <string>

#include "platform/acad/database.h"

namespace cadhost {

// ---- The drawing ----

// Opens a drawing file (UTF-8 path) as the current drawing. On failure the current drawing stays as it was
// and `error` says why ("line 3: unknown handle ...").
bool OpenDrawing(const std::string& path, std::string& error);
// Replaces the current drawing by a new, empty one (model space, layer "0", the world UCS).
void NewDrawing(const std::string& name = "Drawing1.dwg");
// Closes the current drawing; afterwards there is no document and no working database.
void CloseDrawing();
// Saves the current drawing to `path`, or to the file it was opened from when `path` is empty. The file is
// written beside its target and then renamed over it, so a failed save leaves the old file whole.
bool SaveDrawing(const std::string& path, std::string& error);
// The file the drawing was opened from or last saved to; "" for a new drawing.
std::string DrawingPath();

// ---- Sections of other applications ----
// A section is one XML element that an application keeps in the drawing file under a name of its own.

// The section's XML text as read from the file (or as last written), "" when there is none.
std::string DrawingSection(const std::string& name);
// Called when the drawing is saved; returns the section's XML text (one element), or "" to leave it out.
// An empty function removes the writer.
void SetDrawingSectionWriter(const std::string& name, std::function<std::string()> writer);

// Told when a drawing was opened or created (after it became current) and before it is closed.
class DrawingListener {
 public:
  virtual ~DrawingListener() = default;
  virtual void OnDrawingOpened() {}
  virtual void OnDrawingClosing() {}
};
void AddDrawingListener(DrawingListener* listener);
void RemoveDrawingListener(DrawingListener* listener);

// Appends an entity to model space under a given handle (for applications whose objects are named by handle).
// The entity is closed afterwards. eDuplicateKey when the handle is in use, eNoDatabase without a drawing.
acad::ErrorStatus AppendEntityWithHandle(acad::AcDbEntity* entity, acad::AcDbHandle handle, acad::AcDbObjectId& id);

// ---- Transactions ----
// An application that keeps data of its own beside the drawing registers here, so a transaction abort puts
// that data back too. Calls come in nested pairs: each start is followed by one end or one abort.
class TransactionParticipant {
 public:
  virtual ~TransactionParticipant() = default;
  virtual void OnTransactionStart() = 0;  // save what an abort must restore
  virtual void OnTransactionEnd() = 0;    // commit: forget the newest save
  virtual void OnTransactionAbort() = 0;  // restore the newest save and forget it
};
void AddTransactionParticipant(TransactionParticipant* participant);
void RemoveTransactionParticipant(TransactionParticipant* participant);

// ---- Checks for tests ----
// Objects of the current drawing open now, and selection sets not yet freed.
int OpenObjectCount();
int LiveSelectionSetCount();

}  // namespace cadhost
