// A transaction on the current drawing for the length of a command: committed only when the command says it
// succeeded, aborted on every other way out (a failed step, an exception).
#pragma once

namespace acad {
class AcDbTransactionManager;
}

class DocumentTransaction {
 public:
  DocumentTransaction() = default;
  ~DocumentTransaction() { Finish(); }
  DocumentTransaction(const DocumentTransaction&) = delete;
  DocumentTransaction& operator=(const DocumentTransaction&) = delete;

  // Starts a transaction on the current document's transaction manager, once.
  void Start();
  // Aborts the transaction when abortOnExit is set, else ends (commits) it; nothing when none was started.
  void Finish();

  bool abortOnExit = false;

 private:
  bool started_ = false;
  acad::AcDbTransactionManager* manager_ = nullptr;  // of the document the transaction was started on
};
