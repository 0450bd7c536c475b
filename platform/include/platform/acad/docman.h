// Documents: the open drawing, its transactions and queued command input.
//
// The host has one document while a drawing is open. A transaction records the drawing at its start; ending
// it keeps every change, aborting it puts the drawing back as it was, and every application that registered
// for it (see cadhost/drawing.h) puts its own data back as well. Transactions nest: an abort undoes only what
// happened since the innermost start.
#pragma once

#include "platform/acad/database.h"
#include "platform/acad/status.h"
#include "platform/acad/types.h"

#ifndef ACAD_PORT_CLASS
#define ACAD_PORT_CLASS __attribute__((visibility("default")))
#endif

namespace acad {

class ACAD_PORT_CLASS AcTransaction {
 public:
  virtual ~AcTransaction();
  // The level of this transaction, 1 for the outermost.
  virtual int depth() const = 0;
};

class ACAD_PORT_CLASS AcDbTransactionManager {
 public:
  virtual ~AcDbTransactionManager();
  // Starts a transaction on the document's drawing; null without a drawing.
  virtual AcTransaction* startTransaction() = 0;
  // Ends (commits) or aborts the innermost transaction; eNoActiveTransactions when there is none.
  virtual ErrorStatus endTransaction() = 0;
  virtual ErrorStatus abortTransaction() = 0;
  virtual int numActiveTransactions() const = 0;
};

class ACAD_PORT_CLASS AcApDocument {
 public:
  virtual ~AcApDocument();
  virtual AcDbDatabase* database() const = 0;
  // The drawing's file name as opened, or a made-up name for a new drawing.
  virtual const ACHAR* fileName() const = 0;
  virtual AcDbTransactionManager* transactionManager() = 0;
};

class ACAD_PORT_CLASS AcApDocManager {
 public:
  virtual ~AcApDocManager();
  // The document in which the current command runs; null when no drawing is open.
  virtual AcApDocument* curDocument() const = 0;
  virtual AcApDocument* mdiActiveDocument() const = 0;
  // Queues text as typed input for the document: it runs after the current command has ended, line by line
  // ("\n" ends a line). With echoString false the lines are not shown on the command line. eInvalidInput for
  // a null document or text, eNoDocument for a document that is not open. activate and wrapUpInactiveDoc are
  // kept for the platform's signature (there is only one document).
  virtual ErrorStatus sendStringToExecute(AcApDocument* document, const ACHAR* text, bool activate = true,
                                          bool wrapUpInactiveDoc = false, bool echoString = true) = 0;
};

AcApDocManager* acDocManagerPtr();

// The working database (that of the current document); null when no drawing is open.
AcDbDatabase* acdbWorkingDatabase();

}  // namespace acad
