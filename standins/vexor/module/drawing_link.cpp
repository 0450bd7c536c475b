/*
 * Keeps the running Vexor model tied to the open drawing. Attach reads the model from the
 * drawing's section, makes sure each part has an entity whose handle is its id, registers one Link
 * as transaction participant and drawing listener, installs a section writer that serializes
 * CurrentModel, and sets model hooks that make or erase entities as parts come and go. Link keeps
 * a stack of model copies, one per open transaction: start pushes, end drops, abort restores the
 * top. Detach clears hooks and writer, then unregisters and deletes the Link.
 */
#include "drawing_link.h"

#include <vector>

#include "cadhost/drawing.h"
#include "platform/acad/database.h"
#include "platform/acad/docman.h"
#include "platform/acad/print.h"
#include "vexor/control.h"
#include "vexor/model.h"

namespace vexor_drawing {

namespace {

// Widens byte by byte, so each byte of a non-ASCII character prints as a separate character.
void Say(const std::string& message) {
  acad::acutPrintf(L"\nVexor: %ls\n", std::wstring(message.begin(), message.end()).c_str());
}

// The part's entity, given one when missing. False with `error` when the handle is taken by something else.
bool EnsureEntity(const std::string& partId, std::string& error) {
  acad::AcDbDatabase* database = acad::acdbWorkingDatabase();
  // Without a working database there is nothing to check, and the part counts as fine.
  if (database == nullptr) return true;
  // The part id itself must parse as a non-null handle.
  const acad::AcDbHandle handle(partId.c_str());
  if (handle.isNull()) {
    error = "part id " + partId + " is not a handle";
    return false;
  }
  acad::AcDbObjectId id;
  const acad::ErrorStatus found = database->getObjectId(id, false, handle);
  // An object already holds this handle; it counts as the part's only if its class is kPartClass.
  if (found == acad::eOk) {
    acad::AcDbObject* object = nullptr;
    if (acad::acdbOpenObject(object, id, acad::AcDb::kForRead) != acad::eOk) return true;  // open elsewhere: ours
    const bool ours = std::wstring(object->isA()) == kPartClass;
    object->close();
    if (!ours) error = "part " + partId + " has the handle of another drawing entity";
    return ours;
  }
  if (found == acad::eWasErased) {
    error = "part " + partId + " has the handle of an erased drawing entity";
    return false;
  }
  // No object holds the handle, so a new entity is appended under exactly this handle; if that
  // fails, the entity is deleted here.
  auto* entity = new acad::AcDbCustomEntity(kPartClass);
  if (cadhost::AppendEntityWithHandle(entity, handle, id) != acad::eOk) {
    delete entity;
    error = "part " + partId + " could not be put into the drawing";
    return false;
  }
  return true;
}

void EraseEntity(const std::string& partId) {
  acad::AcDbDatabase* database = acad::acdbWorkingDatabase();
  if (database == nullptr) return;
  acad::AcDbObjectId id;
  // Nothing to do when no live object has the handle, including one already erased.
  if (database->getObjectId(id, false, acad::AcDbHandle(partId.c_str())) != acad::eOk) return;
  acad::AcDbObject* object = nullptr;
  if (acad::acdbOpenObject(object, id, acad::AcDb::kForWrite) != acad::eOk) {
    // Opening for write failed: the part has left the model, but its entity stays, and only a
    // message says so.
    Say("the entity of erased part " + partId + " could not be erased (locked layer?)");
    return;
  }
  object->erase();
  object->close();
}

// Stops at the first failing part; earlier parts keep the entities made for them.
bool SyncEntities(std::string& error) {
  for (const vexor::Part& part : vexor::CurrentModel().parts)
    if (!EnsureEntity(part.id, error)) return false;
  return true;
}

// Loads the drawing's model, when it has one.
bool TakeDrawingModel(std::string& error) {
  const std::string section = cadhost::DrawingSection(kModelSection);
  // An empty section means the drawing carries no model, and the running model is kept.
  if (section.empty()) return true;
  try {
    // The model is replaced only after a complete parse; a ModelError leaves it as it was.
    vexor::SetModel(vexor::ParseModel(section));
    return true;
  } catch (const vexor::ModelError& failure) {
    error = std::string("the drawing's model: ") + failure.what();
    return false;
  }
}

class Link final : public cadhost::TransactionParticipant, public cadhost::DrawingListener {
 public:
  // Nested transactions each push a full copy of the model.
  void OnTransactionStart() override { saved_.push_back(vexor::CurrentModel()); }
  void OnTransactionEnd() override {
    if (!saved_.empty()) saved_.pop_back();
  }
  // An abort with no saved copy changes nothing.
  void OnTransactionAbort() override {
    if (saved_.empty()) return;
    vexor::SetModel(saved_.back());
    saved_.pop_back();
  }
  void OnDrawingOpened() override {
    // Copies saved for the previous drawing are dropped. Failures here are only printed, and the
    // Link stays registered.
    saved_.clear();
    std::string error;
    if (!TakeDrawingModel(error) || !SyncEntities(error)) Say(error);
  }

 private:
  std::vector<vexor::Model> saved_;
};

// The one Link; non-null only between a successful Attach and Detach.
Link* TheLink = nullptr;

}  // namespace

// The block table is closed right after model space is fetched for write. The database gives the
// new entity its handle on append, and that handle's text becomes the part id. Any failure returns
// "".
std::string NewPartEntity() {
  acad::AcDbDatabase* database = acad::acdbWorkingDatabase();
  if (database == nullptr) return "";
  acad::AcDbBlockTable* table = nullptr;
  if (database->getBlockTable(table, acad::AcDb::kForRead) != acad::eOk) return "";
  acad::AcDbBlockTableRecord* modelSpace = nullptr;
  const acad::ErrorStatus found = table->getAt(acad::ACDB_MODEL_SPACE, modelSpace, acad::AcDb::kForWrite);
  table->close();
  if (found != acad::eOk) return "";
  auto* entity = new acad::AcDbCustomEntity(kPartClass);
  acad::AcDbObjectId id;
  const acad::ErrorStatus appended = modelSpace->appendAcDbEntity(id, entity);
  modelSpace->close();
  if (appended != acad::eOk) {
    delete entity;
    return "";
  }
  entity->close();
  return id.handle().text();
}

bool Attach(std::string& error) {
  // On failure nothing is registered and TheLink stays null, so Detach then does nothing.
  if (!TakeDrawingModel(error) || !SyncEntities(error)) return false;
  TheLink = new Link;
  cadhost::AddTransactionParticipant(TheLink);
  cadhost::AddDrawingListener(TheLink);
  cadhost::SetDrawingSectionWriter(kModelSection, [] { return vexor::WriteModel(vexor::CurrentModel()); });
  vexor::ModelHooks hooks;
  // When no entity could be made, for instance without a drawing, the model's own NextPartId is
  // used.
  hooks.newPartId = [] {
    const std::string id = NewPartEntity();
    return id.empty() ? vexor::CurrentModel().NextPartId() : id;
  };
  // Entity problems are only printed; the part stays in the model.
  hooks.partAdded = [](const vexor::Part& part) {
    std::string problem;
    if (!EnsureEntity(part.id, problem)) Say(problem);
  };
  hooks.partErased = [](const std::string& partId) { EraseEntity(partId); };
  vexor::SetModelHooks(hooks);
  return true;
}

void Detach() {
  if (TheLink == nullptr) return;
  // Hooks and writer go first, so nothing calls into the Link while it is unregistered and
  // deleted.
  vexor::SetModelHooks(vexor::ModelHooks());
  cadhost::SetDrawingSectionWriter(kModelSection, nullptr);
  cadhost::RemoveDrawingListener(TheLink);
  cadhost::RemoveTransactionParticipant(TheLink);
  delete TheLink;
  TheLink = nullptr;
}

}  // namespace vexor_drawing
