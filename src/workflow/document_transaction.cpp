/*
 * Start opens a transaction on whichever drawing is current, at most once. Finish commits or
 * aborts it and clears started_, so a second call does nothing.
 */
#include "document_transaction.h"

#include "platform/acad/docman.h"

void DocumentTransaction::Start() {
  if (started_) return;
  acad::AcApDocument* document = acad::acDocManagerPtr()->curDocument();
  if (document == nullptr) return;
  manager_ = document->transactionManager();
  manager_->startTransaction();
  started_ = true;
}

void DocumentTransaction::Finish() {
  if (!started_) return;
  started_ = false;
  if (abortOnExit) manager_->abortTransaction();
  else manager_->endTransaction();
}
