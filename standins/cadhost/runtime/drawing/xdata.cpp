// Extended data of objects: kept as groups per registered application, handed out as result-buffer lists.
#include <cwchar>

#include "database_state.h"
#include "platform/acad/resbuf.h"

namespace acad {

namespace {

// An application name group; the groups after it belong to that application until the next 1001.
constexpr short kAppName = 1001;
// The longest text one group may hold; setXData refuses longer text with eStringTooLong.
constexpr std::size_t kTextLimit = 255;

bool IsTextCode(short code) { return (code >= 1000 && code <= 1003) || code == 1005; }
bool IsPointCode(short code) { return code >= 1010 && code <= 1013; }
bool IsRealCode(short code) { return code >= 1040 && code <= 1042; }
bool IsXDataCode(short code) {
  return IsTextCode(code) || IsPointCode(code) || IsRealCode(code) || code == 1070 || code == 1071;
}

// Builds one fresh link, picking the resval member by code: 1070 as a short and 1071 as a 32-bit
// long. If the string copy fails, the link is freed and null is returned.
resbuf* ToLink(const XDataGroup& group) {
  resbuf* link = acutNewRb(group.code);
  if (link == nullptr) return nullptr;
  if (IsTextCode(group.code)) {
    link->resval.rstring = acutNewString(group.text.c_str());
    if (link->resval.rstring == nullptr) {
      acutRelRb(link);
      return nullptr;
    }
  } else if (IsPointCode(group.code)) {
    for (int i = 0; i < 3; ++i) link->resval.rpoint[i] = group.point[i];
  } else if (IsRealCode(group.code)) {
    link->resval.rreal = group.real;
  } else if (group.code == 1070) {
    link->resval.rint = static_cast<short>(group.integer);
  } else {
    link->resval.rlong = static_cast<std::int32_t>(group.integer);
  }
  return link;
}

}  // namespace

// Collects the groups of appName as matched by SameName, its 1001 link included, or of every
// application when appName is null. The caller releases the new list with acutRelRb. Null comes
// back on allocation failure (after freeing what was built) and when nothing matches.
resbuf* AcDbObject::xData(const wchar_t* appName) const {
  resbuf* head = nullptr;
  // tail points at the slot for the next link, so appending needs no walk through the list.
  resbuf** tail = &head;
  bool taking = false;
  for (const XDataGroup& group : xdata_) {
    if (group.code == kAppName) taking = appName == nullptr || SameName(group.text, appName);
    if (!taking) continue;
    resbuf* link = ToLink(group);
    if (link == nullptr) {
      acutRelRb(head);
      return nullptr;
    }
    *tail = link;
    tail = &link->rbnext;
  }
  return head;
}

// The whole chain is checked before xdata_ is touched, so any error leaves the object's data as it
// was.
ErrorStatus AcDbObject::setXData(const resbuf* chain) {
  if (chain == nullptr) return eInvalidInput;
  if (const ErrorStatus status = assertWriteEnabled(); status != eOk) return status;
  // The chain must open with an application name so that every group belongs to one.
  if (chain->restype != kAppName) return eInvalidInput;

  std::vector<XDataGroup> incoming;
  std::vector<std::wstring> apps;
  for (const resbuf* link = chain; link != nullptr; link = link->rbnext) {
    XDataGroup group;
    group.code = link->restype;
    // Any code outside the extended-data set refuses the whole chain.
    if (!IsXDataCode(group.code)) return eInvalidInput;
    if (IsTextCode(group.code)) {
      if (link->resval.rstring == nullptr) return eInvalidInput;
      group.text = link->resval.rstring;
      if (group.text.size() > kTextLimit) return eStringTooLong;
    } else if (IsPointCode(group.code)) {
      for (int i = 0; i < 3; ++i) group.point[i] = link->resval.rpoint[i];
    } else if (IsRealCode(group.code)) {
      group.real = link->resval.rreal;
    } else if (group.code == 1070) {
      group.integer = link->resval.rint;
    } else {
      group.integer = link->resval.rlong;
    }
    if (group.code == kAppName) {
      // With no database, application names are not checked against the registered ones.
      if (database_ != nullptr && !database_->isAppRegistered(group.text.c_str())) return eRegappIdNotFound;
      apps.push_back(group.text);
    }
    incoming.push_back(std::move(group));
  }

  // Keep the groups of every application that the chain does not name, then add the chain's, leaving out
  // applications that come with no groups (that is how data is removed).
  std::vector<XDataGroup> kept;
  bool keeping = true;
  for (XDataGroup& group : xdata_) {
    if (group.code == kAppName) {
      keeping = true;
      for (const std::wstring& app : apps)
        if (SameName(app, group.text)) keeping = false;
    }
    if (keeping) kept.push_back(std::move(group));
  }
  // Given a chain of 1001 "A", 1001 "B", 1000 "x", A's data is dropped because its name is
  // followed by another 1001, and B's data is replaced by "x".
  for (std::size_t i = 0; i < incoming.size(); ++i) {
    const bool emptyApp =
        incoming[i].code == kAppName && (i + 1 == incoming.size() || incoming[i + 1].code == kAppName);
    if (!emptyApp) kept.push_back(std::move(incoming[i]));
  }
  xdata_ = std::move(kept);
  return eOk;
}

}  // namespace acad
