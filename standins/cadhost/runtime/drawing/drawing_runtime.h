// The runtime's one open document and what hangs on it; internal to the CAD host runtime.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cadhost/drawing.h"
#include "cadhost/names.h"
#include "database_state.h"
#include "platform/acad/docman.h"

namespace cadhost {

class Document;

struct TransactionLevel final : acad::AcTransaction {
  explicit TransactionLevel(int level) : level_(level) {}
  int depth() const override { return level_; }
  int level_;
  std::unique_ptr<acad::DatabaseSnapshot> saved;
};

class TransactionManager final : public acad::AcDbTransactionManager {
 public:
  explicit TransactionManager(Document& document) : document_(document) {}
  ~TransactionManager() override;
  acad::AcTransaction* startTransaction() override;
  acad::ErrorStatus endTransaction() override;
  acad::ErrorStatus abortTransaction() override;
  int numActiveTransactions() const override { return static_cast<int>(open_.size()); }

 private:
  Document& document_;
  std::vector<std::unique_ptr<TransactionLevel>> open_;
};

class Document final : public acad::AcApDocument {
 public:
  Document(std::unique_ptr<acad::AcDbDatabase> database, std::string path, std::wstring name);
  ~Document() override;
  acad::AcDbDatabase* database() const override { return database_.get(); }
  const acad::ACHAR* fileName() const override { return name_.c_str(); }
  acad::AcDbTransactionManager* transactionManager() override { return &transactions_; }

  const std::string& path() const { return path_; }
  void setPath(const std::string& path, const std::wstring& name) {
    path_ = path;
    name_ = name;
  }
  std::map<std::string, std::string>& sections() { return sections_; }
  short cmdecho = 1;
  std::wstring currentLayer = L"0";

 private:
  std::unique_ptr<acad::AcDbDatabase> database_;
  std::string path_;
  std::wstring name_;
  std::map<std::string, std::string> sections_;
  TransactionManager transactions_{*this};
};

struct Runtime {
  std::unique_ptr<Document> document;
  bool started = false;  // a first, empty drawing is made on first use
  std::vector<TransactionParticipant*> participants;
  std::vector<DrawingListener*> listeners;
  std::map<std::string, std::function<std::string()>> sectionWriters;
};

Runtime& TheRuntime();
// The current document, creating the first empty drawing if nothing was opened yet; null after CloseDrawing.
Document* CurrentDocument();
// Makes `document` current, closing the one before (listeners told).
void ReplaceDocument(std::unique_ptr<Document> document);

// Texts between UTF-8 and wide (one code point per wchar_t).
inline std::wstring Widen(const std::string& utf8) { return WideFromUtf8(utf8); }
inline std::string Narrow(const std::wstring& wide) { return Utf8FromWide(wide); }

}  // namespace cadhost
