/*
 * Keeps "key=value" texts in an object's extended data under one application name. Each chain
 * starts with the application's name group, followed by text groups. A chain is read into a Chain
 * that releases it on every return, edited in place, and written back with setXData. Readers parse
 * each text group with SplitKeyValue and compare keys without regard to ASCII case. Numbers and
 * points are stored as formatted text and scanned back. The handle-based forms look the object up
 * in the working database and throw a const char* when it cannot be found or opened.
 */
#include "drawing/xdata_store.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "drawing/text_conversions.h"
#include "drawing/xdata_keys.h"
#include "platform/acad/heap.h"
#include "platform/acad/host.h"
#include "platform/acad/resbuf.h"

namespace VXUtils {

namespace {

// Group codes of the application name group that heads a chain and of the text groups that follow
// it.
constexpr short kAppNameCode = 1001;
constexpr short kTextCode = 1000;
constexpr std::size_t kReadLimit = 255;

using Chain = std::unique_ptr<acad::resbuf, int (*)(acad::resbuf*)>;

// A null Chain means the object has no data for this application.
Chain ReadChain(const acad::AcDbObject* object, const char* application) {
  return Chain(object->xData(AnsiToWide(application).c_str()), acad::acutRelRb);
}

// A group's text as the plug-in reads it: ANSI, at most 255 characters.
std::string GroupText(const acad::resbuf* group) {
  // A group with no string counts as "".
  std::string text = group->resval.rstring ? WideToAnsi(group->resval.rstring) : std::string();
  if (text.size() > kReadLimit) text.resize(kReadLimit);
  return text;
}

bool KeyMatches(const acad::resbuf* group, const char* key) {
  if (group->restype != kTextCode) return false;
  std::string parsedKey;
  char unused[1];
  // A size of 0 makes SplitKeyValue parse only the key, so the one-character buffer is never
  // written.
  return SplitKeyValue(GroupText(group), parsedKey, unused, 0) >= 0 && XDataKeysEqual(parsedKey, key);
}

acad::resbuf* NewText(short code, const std::string& ansi) {
  acad::resbuf* group = acad::acutNewRb(code);
  if (group == nullptr) return nullptr;
  group->resval.rstring = acad::acutNewString(AnsiToWide(ansi).c_str());
  // When the string cannot be allocated, the group is released so nothing leaks, and null is
  // returned.
  if (group->resval.rstring == nullptr) {
    acad::acutRelRb(group);
    return nullptr;
  }
  return group;
}

// The object's chain for the application, or a new one holding only the application's name (registered).
Chain ChainOrNew(const acad::AcDbObject* object, const char* application) {
  Chain chain = ReadChain(object, application);
  if (chain) return chain;
  // The application name is registered in the working database before a chain naming it is built
  // for writing.
  acad::acdbRegApp(AnsiToWide(application).c_str());
  return Chain(NewText(kAppNameCode, application), acad::acutRelRb);
}

// Takes out every text group that `remove` picks; writes the chain back when something went. Returns how many.
template <typename Pick>
int RemoveGroups(acad::AcDbObject* object, const char* application, Pick remove) {
  if (object == nullptr || application == nullptr) return 0;
  Chain chain = ReadChain(object, application);
  if (!chain) return 0;
  int removed = 0;
  // The walk keeps the predecessor, so the application name group at the head is never removed and
  // unlinking takes one pointer change. previous advances only past kept groups, so consecutive
  // matches are all removed.
  for (acad::resbuf* previous = chain.get(); previous->rbnext != nullptr;) {
    acad::resbuf* group = previous->rbnext;
    if (remove(group)) {
      previous->rbnext = group->rbnext;
      // Detached first, so acutRelRb releases this one group and not the rest of the chain.
      group->rbnext = nullptr;
      acad::acutRelRb(group);
      ++removed;
    } else {
      previous = group;
    }
  }
  if (removed > 0) object->setXData(chain.get());
  return removed;
}

std::string Format(const char* format, int precision, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

}  // namespace

// Returns 0 on success, -2 for an empty value (nothing is stored), and -1 otherwise. Only the
// first group with a matching key is replaced: key "Dn" and value "20" turn an existing "DN=15"
// into "Dn=20".
int SetXDataText(acad::AcDbObject* object, const char* application, const char* key, const char* value) {
  if (object == nullptr || application == nullptr || key == nullptr || value == nullptr) return -1;
  if (*value == '\0') return -2;
  Chain chain = ChainOrNew(object, application);
  if (!chain) return -1;
  const std::string text = std::string(key) + "=" + value;
  acad::resbuf* last = chain.get();
  for (acad::resbuf* group = chain->rbnext; group != nullptr; group = group->rbnext) {
    if (KeyMatches(group, key)) {
      acad::ACHAR* replacement = acad::acutNewString(AnsiToWide(text).c_str());
      if (replacement == nullptr) return -1;
      // The old string is freed only after its replacement exists, so a failed allocation leaves
      // the group as it was.
      acad::acad_free(group->resval.rstring);
      group->resval.rstring = replacement;
      return object->setXData(chain.get()) == acad::eOk ? 0 : -1;
    }
    last = group;
  }
  // last starts at the head, so when no text group exists the new one goes right after the
  // application name.
  last->rbnext = NewText(kTextCode, text);
  if (last->rbnext == nullptr) return -1;
  return object->setXData(chain.get()) == acad::eOk ? 0 : -1;
}

int SetXDataFloat(acad::AcDbObject* object, const char* application, const char* key, float value, int precision) {
  // The float is promoted to double when passed through "...", so "%.*f" reads it as it would a
  // double.
  return SetXDataText(object, application, key, Format("%.*f", precision, value).c_str());
}

int SetXDataDouble(acad::AcDbObject* object, const char* application, const char* key, double value, int precision) {
  return SetXDataText(object, application, key, Format("%.*lf", precision, value).c_str());
}

int SetXDataPoint(acad::AcDbObject* object, const char* application, const char* key, const acad::AcGePoint3d& point,
                  int precision) {
  char buffer[1600];
  // Written as "x,y,z", for example (1,2,3) with precision 1 becomes "1.0,2.0,3.0", the form
  // GetXDataPoint scans.
  std::snprintf(buffer, sizeof buffer, "%.*lf,%.*lf,%.*lf", precision, point.x, precision, point.y, precision, point.z);
  return SetXDataText(object, application, key, buffer);
}

// Returns the value's length; -1 for bad arguments or a missing key; -2 when the object has no
// data for the application. The buffer is emptied first, so every failure leaves "".
int GetXDataText(const acad::AcDbObject* object, const char* application, const char* key, char* buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (object == nullptr || application == nullptr || key == nullptr || buffer == nullptr || size <= 0) return -1;
  Chain chain = ReadChain(object, application);
  if (!chain) return -2;
  for (const acad::resbuf* group = chain->rbnext; group != nullptr; group = group->rbnext) {
    if (group->restype != kTextCode) continue;
    std::string parsedKey;
    // The value goes to a scratch buffer of the caller's size, so SplitKeyValue clips it to size -
    // 1. The copy into buffer includes the terminating zero.
    std::string value(static_cast<std::size_t>(size), '\0');
    const int length = SplitKeyValue(GroupText(group), parsedKey, &value[0], static_cast<std::size_t>(size));
    if (length >= 0 && XDataKeysEqual(parsedKey, key)) {
      std::memcpy(buffer, value.data(), static_cast<std::size_t>(length) + 1);
      return length;
    }
  }
  return -1;
}

namespace {

// Returns GetXDataText's negative code, 0 (value 0) for an empty or unreadable value, and 1 when a
// number was scanned. Through the 256-character buffer only the first 255 characters of a value
// are read.
template <typename T>
int ScanNumber(const acad::AcDbObject* object, const char* application, const char* key, const char* format, T& value) {
  value = 0;
  char text[256];
  const int length = GetXDataText(object, application, key, text, sizeof text);
  if (length < 0) return length;
  T scanned = 0;
  if (length == 0 || std::sscanf(text, format, &scanned) != 1) return 0;
  value = scanned;
  return 1;
}

}  // namespace

int GetXDataFloat(const acad::AcDbObject* object, const char* application, const char* key, float& value) {
  return ScanNumber(object, application, key, "%f", value);
}

int GetXDataDouble(const acad::AcDbObject* object, const char* application, const char* key, double& value) {
  return ScanNumber(object, application, key, "%lf", value);
}

int GetXDataPoint(const acad::AcDbObject* object, const char* application, const char* key, acad::AcGePoint3d& point) {
  point = acad::AcGePoint3d::kOrigin;
  char text[256];
  const int length = GetXDataText(object, application, key, text, sizeof text);
  if (length < 0) return length;
  double x = 0, y = 0, z = 0;
  // All three numbers and both commas must be present; anything less leaves the origin and returns
  // 0.
  if (length == 0 || std::sscanf(text, "%lf,%lf,%lf", &x, &y, &z) != 3) return 0;
  point = acad::AcGePoint3d(x, y, z);
  return 1;
}

int RemoveXDataKey(acad::AcDbObject* object, const char* application, const char* key) {
  if (key == nullptr) return 0;
  // Every group with the key is removed, not just the first. A null key removes nothing.
  return RemoveGroups(object, application, [key](const acad::resbuf* group) { return KeyMatches(group, key); });
}

int RemoveXDataTexts(acad::AcDbObject* object, const char* application) {
  // The application name group and every non-text group stay.
  return RemoveGroups(object, application, [](const acad::resbuf* group) { return group->restype == kTextCode; });
}

// The text is stored as it stands, with no key form, and unlike SetXDataText an empty text is
// accepted.
int AppendXDataText(acad::AcDbObject* object, const char* application, const char* text) {
  if (object == nullptr || application == nullptr || text == nullptr) return -1;
  Chain chain = ChainOrNew(object, application);
  if (!chain) return -1;
  acad::resbuf* last = chain.get();
  while (last->rbnext != nullptr) last = last->rbnext;
  last->rbnext = NewText(kTextCode, text);
  if (last->rbnext == nullptr) return -1;
  return object->setXData(chain.get()) == acad::eOk ? 0 : -1;
}

int GetXDataTexts(const acad::AcDbObject* object, const char* application, std::vector<std::string>& texts) {
  texts.clear();
  if (object == nullptr || application == nullptr) return -2;
  Chain chain = ReadChain(object, application);
  if (!chain) return -2;
  // Each text is cut to 255 characters by GroupText. The result is the count, or -2 when there is
  // no chain.
  for (const acad::resbuf* group = chain->rbnext; group != nullptr; group = group->rbnext)
    if (group->restype == kTextCode) texts.push_back(GroupText(group));
  return static_cast<int>(texts.size());
}

int GetXDataJoined(const acad::AcDbObject* object, const char* application, std::string& text) {
  std::vector<std::string> texts;
  const int count = GetXDataTexts(object, application, texts);
  // The texts are joined with no separator.
  for (const std::string& piece : texts) text += piece;
  return count;
}

namespace {

acad::AcDbObjectId IdOfHandle(const char* handle) {
  acad::AcDbDatabase* database = acad::acdbHostApplicationServices()->workingDatabase();
  if (database == nullptr) throw "Can't get working database.";
  acad::AcDbObjectId id;
  if (handle == nullptr || database->getObjectId(id, false, acad::AcDbHandle(handle)) != acad::eOk)
    throw "Can't get ACAD object id.";
  return id;
}

}  // namespace

acad::ErrorStatus SetXDataByHandle(const char* handle, const char* key, const char* value) {
  acad::AcDbObject* object = nullptr;
  // IdOfHandle throws before the open when the database or handle fails.
  if (acad::acdbOpenObject(object, IdOfHandle(handle), acad::AcDb::kForWrite) != acad::eOk)
    throw "Can't open object. Check that layer is not locked.";
  const int result = SetXDataText(object, kXDataApplication, key, value);
  const acad::ErrorStatus closed = object->close();
  // The object is closed on both paths. A failed set reports eInvalidInput; otherwise the close
  // status is returned.
  return result != 0 ? acad::eInvalidInput : closed;
}

std::string GetXDataByHandle(const char* handle, const char* key) {
  acad::AcDbObject* object = nullptr;
  if (acad::acdbOpenObject(object, IdOfHandle(handle), acad::AcDb::kForRead) != acad::eOk)
    throw "Can't open object for reading.";
  char value[1024];
  // The result is not checked: GetXDataText empties the buffer first, so a missing key gives "".
  GetXDataText(object, kXDataApplication, key, value, sizeof value);
  object->close();
  return value;
}

}  // namespace VXUtils
