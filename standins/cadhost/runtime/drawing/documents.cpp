// The document manager: the one open drawing, its transactions and queued input.
#include <algorithm>

#include "cadhost/control.h"
#include "cadhost/input_source.h"
#include "drawing_runtime.h"
#include "platform/acad/host.h"
#include "platform/acad/resbuf.h"

namespace acad {
// Keeps the current Document in a static Runtime and runs its transactions, listeners and queued
// command text. Each transaction level holds a snapshot of the database taken when it started:
// endTransaction drops it, abortTransaction restores the database from it, and participants hear
// of every start, end and abort. ReplaceDocument tells listeners the old drawing is closing, ends
// its open transactions, then installs the new document and tells listeners it opened. The
// document manager records text sent for execution and queues it as input, one line at a time.
AcTransaction::~AcTransaction() = default;
AcDbTransactionManager::~AcDbTransactionManager() = default;
AcApDocument::~AcApDocument() = default;
AcApDocManager::~AcApDocManager() = default;
}  // namespace acad

namespace cadhost {

using acad::ErrorStatus;

// ---- Transactions ----

TransactionManager::~TransactionManager() = default;

acad::AcTransaction* TransactionManager::startTransaction() {
  acad::AcDbDatabase* database = document_.database();
  if (database == nullptr) return nullptr;
  // Levels are numbered by depth, 1 for the outermost.
  auto level = std::make_unique<TransactionLevel>(static_cast<int>(open_.size()) + 1);
  // Each start deep-copies every object in the database, so the cost grows with the drawing's
  // size.
  level->saved = acad::DatabaseAccess::snapshot(*database);
  open_.push_back(std::move(level));
  // The list is copied, so a participant that adds or removes participants while notified does not
  // disturb the loop.
  const auto participants = TheRuntime().participants;
  for (TransactionParticipant* participant : participants) participant->OnTransactionStart();
  return open_.back().get();
}

ErrorStatus TransactionManager::endTransaction() {
  if (open_.empty()) return acad::eNoActiveTransactions;
  // Dropping the level discards its snapshot: the changes stay, and an enclosing level can still
  // undo them by aborting.
  open_.pop_back();
  const auto participants = TheRuntime().participants;
  for (TransactionParticipant* participant : participants) participant->OnTransactionEnd();
  return acad::eOk;
}

ErrorStatus TransactionManager::abortTransaction() {
  if (open_.empty()) return acad::eNoActiveTransactions;
  // Only the innermost snapshot is used, so an inner abort rolls back to the inner start and
  // leaves earlier changes of outer levels in place.
  acad::DatabaseAccess::restore(*document_.database(), *open_.back()->saved);
  open_.pop_back();
  const auto participants = TheRuntime().participants;
  for (TransactionParticipant* participant : participants) participant->OnTransactionAbort();
  return acad::eOk;
}

// ---- Documents ----

Document::Document(std::unique_ptr<acad::AcDbDatabase> database, std::string path, std::wstring name)
    : database_(std::move(database)), path_(std::move(path)), name_(std::move(name)) {}

Document::~Document() = default;

Runtime& TheRuntime() {
  static Runtime runtime;
  return runtime;
}

void ReplaceDocument(std::unique_ptr<Document> document) {
  Runtime& runtime = TheRuntime();
  // Once set, CurrentDocument stops creating drawings, so after CloseDrawing it returns null.
  runtime.started = true;
  if (runtime.document) {
    const auto listeners = runtime.listeners;
    for (DrawingListener* listener : listeners) listener->OnDrawingClosing();
    // Transactions still open are ended: participants must see every start matched.
    auto* transactions = runtime.document->transactionManager();
    while (transactions->numActiveTransactions() > 0) transactions->endTransaction();
  }
  // The old document is destroyed here, after listeners were told and its transactions ended.
  runtime.document = std::move(document);
  if (runtime.document) {
    const auto listeners = runtime.listeners;
    for (DrawingListener* listener : listeners) listener->OnDrawingOpened();
  }
}

Document* CurrentDocument() {
  Runtime& runtime = TheRuntime();
  // The first use creates a new drawing.
  if (!runtime.started) NewDrawing();
  return runtime.document.get();
}

void NewDrawing(const std::string& name) {
  ReplaceDocument(std::make_unique<Document>(std::make_unique<acad::AcDbDatabase>(), "", Widen(name)));
}

void CloseDrawing() { ReplaceDocument(nullptr); }

std::string DrawingPath() {
  Document* document = CurrentDocument();
  return document ? document->path() : "";
}

std::string DrawingSection(const std::string& name) {
  Document* document = CurrentDocument();
  if (document == nullptr) return "";
  const auto found = document->sections().find(name);
  // A missing section reads as an empty string, the same as an empty one.
  return found == document->sections().end() ? "" : found->second;
}

void SetDrawingSectionWriter(const std::string& name, std::function<std::string()> writer) {
  // An empty writer removes the one registered under that name.
  if (writer)
    TheRuntime().sectionWriters[name] = std::move(writer);
  else
    TheRuntime().sectionWriters.erase(name);
}

void AddDrawingListener(DrawingListener* listener) {
  auto& listeners = TheRuntime().listeners;
  // Null listeners and ones already present are ignored, so each is told once per event.
  if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
    listeners.push_back(listener);
}

void RemoveDrawingListener(DrawingListener* listener) {
  auto& listeners = TheRuntime().listeners;
  // Removing a listener that is not there changes nothing.
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void AddTransactionParticipant(TransactionParticipant* participant) {
  auto& participants = TheRuntime().participants;
  if (participant && std::find(participants.begin(), participants.end(), participant) == participants.end())
    participants.push_back(participant);
}

void RemoveTransactionParticipant(TransactionParticipant* participant) {
  auto& participants = TheRuntime().participants;
  participants.erase(std::remove(participants.begin(), participants.end(), participant), participants.end());
}

// Checks run in order: arguments, document, that the entity is not yet in a database, that the
// handle is free, then the model-space record. id stays null on each failure.
acad::ErrorStatus AppendEntityWithHandle(acad::AcDbEntity* entity, acad::AcDbHandle handle, acad::AcDbObjectId& id) {
  id = acad::AcDbObjectId::kNull;
  if (entity == nullptr || handle.isNull()) return acad::eInvalidInput;
  Document* document = CurrentDocument();
  if (document == nullptr) return acad::eNoDatabase;
  acad::AcDbDatabase& database = *document->database();
  if (entity->database() != nullptr) return acad::eAlreadyInDb;
  if (acad::DatabaseAccess::find(database, handle) != nullptr) return acad::eDuplicateKey;
  acad::AcDbBlockTable* table = nullptr;
  if (const ErrorStatus status = database.getBlockTable(table, acad::AcDb::kForRead); status != acad::eOk)
    return status;
  acad::AcDbObjectId modelSpaceId;
  const ErrorStatus found = table->getAt(acad::ACDB_MODEL_SPACE, modelSpaceId);
  table->close();
  if (found != acad::eOk) return found;
  // The record is looked up directly, not opened, so adding to it does not touch its open state.
  auto* modelSpace = dynamic_cast<acad::AcDbBlockTableRecord*>(acad::DatabaseAccess::find(database, modelSpaceId.handle()));
  if (modelSpace == nullptr) return acad::eKeyNotFound;
  // A layer the entity names but the drawing lacks is created, unlocked.
  if (!database.hasLayer(entity->layer())) database.addLayer(entity->layer());
  acad::DatabaseAccess::add(database, entity, modelSpaceId.handle(), false, handle);
  acad::DatabaseAccess::entities(*modelSpace).push_back(handle);
  id = acad::AcDbObjectId(&database, handle);
  return acad::eOk;
}

int OpenObjectCount() {
  Document* document = CurrentDocument();
  return document ? document->database()->openObjectCount() : 0;
}

namespace {

class DocManager final : public acad::AcApDocManager {
 public:
  // Any value other than eOk refuses queued text with that status.
  int queueRefusal = acad::eOk;
  std::vector<QueuedTextRecord> queued;
  std::function<void(const QueuedTextRecord&)> observer;

  acad::AcApDocument* curDocument() const override { return CurrentDocument(); }
  acad::AcApDocument* mdiActiveDocument() const override { return CurrentDocument(); }
  // The two unnamed flags are ignored; only echoString is kept.
  ErrorStatus sendStringToExecute(acad::AcApDocument* document, const acad::ACHAR* text, bool, bool,
                                  bool echoString) override {
    if (document == nullptr || text == nullptr) return acad::eInvalidInput;
    if (document != CurrentDocument()) return acad::eNoDocument;
    QueuedTextRecord record;
    record.text = Narrow(text);
    record.echo = echoString;
    record.cmdecho = CurrentDocument()->cmdecho;
    record.status = queueRefusal;
    // Text is recorded and shown to the observer even when it is then refused, with the status it
    // got.
    queued.push_back(record);
    if (observer) observer(record);
    if (queueRefusal != acad::eOk) return static_cast<ErrorStatus>(queueRefusal);
    // Split at each newline, and each piece is queued as one input: "a\nb\n" queues "a" and "b"
    // with no empty third line, while "a\n\nb" queues an empty line between them. Empty text
    // queues nothing and still returns eOk.
    const std::string all = Narrow(text);
    std::string::size_type start = 0;
    while (start < all.size()) {
      const std::string::size_type end = all.find('\n', start);
      const std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
      QueueInput(line, echoString);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return acad::eOk;
  }
};

DocManager& TheDocManager() {
  static DocManager manager;
  return manager;
}

}  // namespace

void RefuseQueuedInput(int status) { TheDocManager().queueRefusal = status; }
const std::vector<QueuedTextRecord>& QueuedTexts() { return TheDocManager().queued; }
void ForgetQueuedTexts() { TheDocManager().queued.clear(); }
void SetQueuedTextObserver(std::function<void(const QueuedTextRecord&)> observer) {
  TheDocManager().observer = std::move(observer);
}

}  // namespace cadhost

namespace acad {

// Always the same static manager.
AcApDocManager* acDocManagerPtr() { return &cadhost::TheDocManager(); }

// Null once CloseDrawing has left no document; on first use it creates a drawing through
// CurrentDocument.
AcDbDatabase* acdbWorkingDatabase() {
  cadhost::Document* document = cadhost::CurrentDocument();
  return document ? document->database() : nullptr;
}

AcDbDatabase* AcDbHostApplicationServices::workingDatabase() const { return acdbWorkingDatabase(); }

AcDbDatabase* acdbCurDwg() { return acdbWorkingDatabase(); }

int acdbRegApp(const wchar_t* appName) {
  AcDbDatabase* database = acdbWorkingDatabase();
  if (database == nullptr || appName == nullptr || *appName == 0) return RTERROR;
  // An application already registered also gives RTNORM.
  return database->registerApp(appName) == eOk ? RTNORM : RTERROR;
}

}  // namespace acad
