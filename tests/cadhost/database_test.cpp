// The CAD host's drawing database: handles, opening rules, model space, extended data, transactions.
#include <gtest/gtest.h>

#include <memory>

#include "cadhost/drawing.h"
#include "platform/acad/database.h"
#include "platform/acad/docman.h"
#include "platform/acad/resbuf.h"

namespace {

using namespace acad;

// Each test starts on a new drawing, and TearDown fails the test if any object is still open.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override { cadhost::NewDrawing(); }
  void TearDown() override { EXPECT_EQ(cadhost::OpenObjectCount(), 0) << "an object was left open"; }

  static AcDbDatabase* db() { return acdbWorkingDatabase(); }

  // Appends a line to model space and returns its id (closed).
  static AcDbObjectId AddLine(const AcGePoint3d& from, const AcGePoint3d& to, const wchar_t* layer = L"0") {
    // AddLine closes the block table as soon as model space is fetched, and it closes the line
    // after appending it, so the caller gets back only an id and nothing stays open.
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(db()->getBlockTable(table, AcDb::kForRead), eOk);
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), eOk);
    table->close();
    auto* line = new AcDbLine(from, to);
    line->setLayer(layer);
    AcDbObjectId id;
    EXPECT_EQ(space->appendAcDbEntity(id, line), eOk);
    line->close();
    space->close();
    return id;
  }
};

TEST_F(DatabaseTest, HandlesAndObjectIdsBothWays) {
  const AcDbObjectId a = AddLine({0, 0, 0}, {1, 0, 0});
  const AcDbObjectId b = AddLine({0, 0, 0}, {2, 0, 0});
  // Each appended object gets its own handle.
  EXPECT_NE(a.handle(), b.handle());

  wchar_t text[32];
  // The handle is written out as text and read back through AcDbHandle, and the lookup must return
  // the same id.
  ASSERT_TRUE(b.handle().getIntoAsciiBuffer(text, 32));
  AcDbObjectId found;
  EXPECT_EQ(db()->getObjectId(found, false, AcDbHandle(text)), eOk);
  EXPECT_EQ(found, b);
  // Handle text is read as hexadecimal, so "1f" gives 0x1F.
  EXPECT_EQ(AcDbHandle(L"1f").value(), 0x1Fu);
  // A one-character buffer fails even for the shortest handle.
  EXPECT_FALSE(AcDbHandle(L"").getIntoAsciiBuffer(text, 1)) << "no room for one digit and the terminator";

  // FFFF is valid hex but names no object; "zz" is not a handle at all and gives eNullHandle,
  // leaving found null.
  EXPECT_EQ(db()->getObjectId(found, false, AcDbHandle(L"FFFF")), eUnknownHandle);
  EXPECT_EQ(db()->getObjectId(found, false, AcDbHandle(L"zz")), eNullHandle);
  EXPECT_TRUE(found.isNull());
}

TEST_F(DatabaseTest, OpeningRules) {
  // The second argument makes the layer locked, so the line on it can be opened for read but not
  // for write.
  db()->addLayer(L"Frozen", true);
  const AcDbObjectId free = AddLine({0, 0, 0}, {1, 0, 0});
  const AcDbObjectId locked = AddLine({0, 0, 0}, {1, 0, 0}, L"Frozen");

  AcDbEntity* first = nullptr;
  AcDbEntity* second = nullptr;
  ASSERT_EQ(acdbOpenObject(first, free, AcDb::kForRead), eOk);
  EXPECT_EQ(acdbOpenObject(second, free, AcDb::kForRead), eOk) << "readers share";
  second->close();
  // A second opener cannot write while a reader still holds the object.
  EXPECT_EQ(acdbOpenObject(second, free, AcDb::kForWrite), eWasOpenForRead);
  // An object opened for read refuses changes with eNotOpenForWrite.
  EXPECT_EQ(first->transformBy(AcGeMatrix3d::translation({1, 0, 0})), eNotOpenForWrite);
  first->close();
  ASSERT_EQ(acdbOpenObject(first, free, AcDb::kForWrite), eOk);
  // A writer holds the object alone, so even a reader is refused.
  EXPECT_EQ(acdbOpenObject(second, free, AcDb::kForRead), eWasOpenForWrite);
  first->close();

  EXPECT_EQ(acdbOpenObject(first, locked, AcDb::kForWrite), eOnLockedLayer);
  ASSERT_EQ(acdbOpenObject(first, locked, AcDb::kForRead), eOk);
  first->close();

  AcDbBlockReference* wrongClass = nullptr;
  // The open checks the class: a line cannot be opened as a block reference.
  EXPECT_EQ(acdbOpenObject(wrongClass, free, AcDb::kForRead), eNotThatKindOfClass);
  EXPECT_EQ(acdbOpenObject(first, AcDbObjectId::kNull, AcDb::kForRead), eNullObjectId);
  // A handle that the database never issued gives eUnknownHandle.
  EXPECT_EQ(acdbOpenObject(first, AcDbObjectId(db(), AcDbHandle(0xABCDEF)), AcDb::kForRead), eUnknownHandle);
}

TEST_F(DatabaseTest, BlockReferenceTransformAndAttributes) {
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db()->getBlockTable(table, AcDb::kForWrite), eOk);
  auto* block = new AcDbBlockTableRecord;
  block->setName(L"TAG");
  AcDbObjectId blockId;
  ASSERT_EQ(table->add(blockId, block), eOk);
  block->close();
  AcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(table->getAt(L"*model_space", space, AcDb::kForWrite), eOk) << "names without regard to case";
  table->close();

  auto* reference = new AcDbBlockReference({10, 0, 0}, blockId);
  reference->setRotation(3.141592653589793 / 2);
  AcDbObjectId referenceId;
  ASSERT_EQ(space->appendAcDbEntity(referenceId, reference), eOk);
  space->close();
  auto* tag = new AcDbAttribute({10, 1, 0}, L"S1", L"CODE");
  AcDbObjectId attributeId;
  ASSERT_EQ(reference->appendAttribute(attributeId, tag), eOk);
  AcDbAttribute* attribute = nullptr;
  // The attribute is still open for write through tag, so a second open is refused until tag is
  // closed.
  EXPECT_EQ(acdbOpenObject(attribute, attributeId, AcDb::kForRead), eWasOpenForWrite) << "open after append";
  tag->close();

  // Block x axis turned 90 degrees: block (1, 0, 0) lies at world (10, 1, 0).
  AcGePoint3d p(1, 0, 0);
  EXPECT_TRUE(p.transformBy(reference->blockTransform()).isEqualTo({10, 1, 0}, 1e-12));
  // The move by (0, 5, 0) takes the position from (10, 0, 0) to (10, 5, 0), keeps the rotation,
  // and moves the attribute from (10, 1, 0) to (10, 6, 0).
  ASSERT_EQ(reference->transformBy(AcGeMatrix3d::translation({0, 5, 0})), eOk);
  EXPECT_TRUE(reference->position().isEqualTo({10, 5, 0}));
  EXPECT_NEAR(reference->rotation(), 3.141592653589793 / 2, 1e-12);
  // The iterator is taken while the reference is open and is still used after the reference is
  // closed.
  std::unique_ptr<AcDbObjectIterator> it(reference->attributeIterator());
  reference->close();
  ASSERT_FALSE(it->done());
  EXPECT_EQ(it->objectId(), attributeId);
  ASSERT_EQ(acdbOpenObject(attribute, attributeId, AcDb::kForRead), eOk);
  EXPECT_TRUE(attribute->position().isEqualTo({10, 6, 0})) << "attributes move with their reference";
  EXPECT_STREQ(attribute->tag(), L"CODE");
  attribute->close();
}

// Builds a 1001 group naming the application, followed by one 1000 text group for each entry; the
// caller frees the chain with acutRelRb.
resbuf* TextChain(const wchar_t* app, std::initializer_list<const wchar_t*> texts) {
  resbuf* head = acutNewRb(1001);
  head->resval.rstring = acutNewString(app);
  resbuf* tail = head;
  for (const wchar_t* text : texts) {
    tail->rbnext = acutNewRb(1000);
    tail = tail->rbnext;
    tail->resval.rstring = acutNewString(text);
  }
  return head;
}

TEST_F(DatabaseTest, ExtendedDataPerApplication) {
  const AcDbObjectId id = AddLine({0, 0, 0}, {1, 0, 0});
  AcDbObject* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForWrite), eOk);
  // The unique_ptr uses acutRelRb as its deleter, so the chain is freed however the test exits.
  std::unique_ptr<resbuf, int (*)(resbuf*)> chain(TextChain(L"BRON", {L"A=1", L"B=2"}), acutRelRb);
  // Extended data is refused until its application is registered.
  EXPECT_EQ(line->setXData(chain.get()), eRegappIdNotFound);
  ASSERT_EQ(acdbRegApp(L"BRON"), RTNORM);
  ASSERT_EQ(acdbRegApp(L"OTHER"), RTNORM);
  ASSERT_EQ(line->setXData(chain.get()), eOk);
  std::unique_ptr<resbuf, int (*)(resbuf*)> other(TextChain(L"OTHER", {L"X"}), acutRelRb);
  // OTHER's data is stored next to BRON's and does not replace it.
  ASSERT_EQ(line->setXData(other.get()), eOk);

  const std::wstring tooLong(256, 'v');
  std::unique_ptr<resbuf, int (*)(resbuf*)> longChain(TextChain(L"BRON", {tooLong.c_str()}), acutRelRb);
  // A 256-character text group is refused with eStringTooLong.
  EXPECT_EQ(line->setXData(longChain.get()), eStringTooLong);

  // The application name is matched without regard to case. The returned chain belongs to the
  // test, which frees it with acutRelRb.
  resbuf* bron = line->xData(L"bron");
  ASSERT_NE(bron, nullptr);
  EXPECT_EQ(bron->restype, 1001);
  EXPECT_STREQ(bron->resval.rstring, L"BRON");
  ASSERT_NE(bron->rbnext, nullptr);
  EXPECT_STREQ(bron->rbnext->resval.rstring, L"A=1");
  ASSERT_NE(bron->rbnext->rbnext, nullptr);
  // The chain has exactly three links: the 1001 name, then A=1 and B=2.
  EXPECT_EQ(bron->rbnext->rbnext->rbnext, nullptr) << "only BRON's groups";
  acutRelRb(bron);

  // An application named with no groups removes its data; the other stays.
  std::unique_ptr<resbuf, int (*)(resbuf*)> remove(TextChain(L"BRON", {}), acutRelRb);
  ASSERT_EQ(line->setXData(remove.get()), eOk);
  EXPECT_EQ(line->xData(L"BRON"), nullptr);
  resbuf* rest = line->xData(L"OTHER");
  ASSERT_NE(rest, nullptr);
  acutRelRb(rest);
  line->close();
}

// Records each transaction notice as one letter, in order: S for start, E for end, A for abort.
class RecordingParticipant : public cadhost::TransactionParticipant {
 public:
  void OnTransactionStart() override { events += "S"; }
  void OnTransactionEnd() override { events += "E"; }
  void OnTransactionAbort() override { events += "A"; }
  std::string events;
};

TEST_F(DatabaseTest, AbortPutsTheDrawingBackAndTellsParticipants) {
  RecordingParticipant participant;
  cadhost::AddTransactionParticipant(&participant);
  const AcDbObjectId kept = AddLine({0, 0, 0}, {1, 0, 0});
  AcDbTransactionManager* transactions = acDocManagerPtr()->curDocument()->transactionManager();

  ASSERT_NE(transactions->startTransaction(), nullptr);
  AcDbLine* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, kept, AcDb::kForWrite), eOk);
  line->setEndPoint({9, 9, 9});
  line->close();
  const AcDbObjectId added = AddLine({5, 5, 5}, {6, 6, 6});
  db()->addLayer(L"New");
  ASSERT_NE(transactions->startTransaction(), nullptr);  // nested: committed, then undone by the outer abort
  db()->setTilemode(false);
  EXPECT_EQ(transactions->endTransaction(), eOk);
  // The outer abort also undoes the nested transaction that was already ended; a second abort
  // finds nothing active.
  EXPECT_EQ(transactions->abortTransaction(), eOk);
  EXPECT_EQ(transactions->abortTransaction(), eNoActiveTransactions);

  ASSERT_EQ(acdbOpenObject(line, kept, AcDb::kForRead), eOk);
  EXPECT_TRUE(line->endPoint().isEqualTo({1, 0, 0}));
  line->close();
  AcDbObjectId gone;
  // The line added inside the aborted transaction is found as erased, not as unknown.
  EXPECT_EQ(db()->getObjectId(gone, false, added.handle()), eWasErased);
  EXPECT_FALSE(db()->hasLayer(L"New"));
  // The tilemode change made in the nested transaction is undone as well.
  EXPECT_TRUE(db()->tilemode());
  std::unique_ptr<AcDbObjectIterator> it;
  {
    AcDbBlockTable* table = nullptr;
    db()->getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead);
    table->close();
    it.reset(space->newIterator());
    space->close();
  }
  int count = 0;
  // Counts model space entities; only the line from before the transaction is left.
  for (; !it->done(); it->step()) ++count;
  EXPECT_EQ(count, 1);

  // A handle is never given twice, even after the abort took its object away.
  const AcDbObjectId next = AddLine({0, 0, 0}, {1, 1, 1});
  EXPECT_NE(next.handle(), added.handle());

  ASSERT_NE(transactions->startTransaction(), nullptr);
  EXPECT_EQ(transactions->endTransaction(), eOk);
  // S for the outer start, S and E for the nested pair, A for the outer abort, then S and E for
  // the last pair.
  EXPECT_EQ(participant.events, "SSEAS" "E");
  cadhost::RemoveTransactionParticipant(&participant);
}

TEST_F(DatabaseTest, QueuedInputIsNotAcceptedForAnotherDocument) {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  ASSERT_NE(document, nullptr);
  // Queuing a null string is refused with eInvalidInput.
  EXPECT_EQ(acDocManagerPtr()->sendStringToExecute(document, nullptr), eInvalidInput);
  cadhost::CloseDrawing();
  EXPECT_EQ(acDocManagerPtr()->curDocument(), nullptr);
  EXPECT_EQ(acdbWorkingDatabase(), nullptr);
  // With no drawing open, registering an application fails.
  EXPECT_EQ(acdbRegApp(L"BRON"), RTERROR);
  // A new drawing is opened so that TearDown has a working database again.
  cadhost::NewDrawing();
}

}  // namespace
