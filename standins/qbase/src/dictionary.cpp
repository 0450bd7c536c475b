/*
 * Reads and writes dictionary files. Load opens a file through OpenFileOfKind, reads the classes
 * in id order and the attribute definitions in number order, and refuses the whole dictionary at
 * the first definition whose element size is out of range or fails TypeProblem. Create runs the
 * same TypeProblem check inside ValidateDefinitions before any file is touched, writes everything
 * in one transaction, and removes what it wrote when that fails. FindClass and FindAttribute only
 * look up what Load or the caller put into classes_ and attributes_.
 */
#include "qbase/dictionary.h"

#include <set>

#include "file_formats.h"
#include "file_identity.h"
#include "qbase/silencer_dictionary.h"
#include "sqlite_connection.h"

namespace qbase {
namespace {

// qbinsertatt copies count times the element size from the caller's value, and a caller sizes its value by
// the attribute's type. So a definition must give the size that type needs: one byte per character for a
// text, and for an attribute whose layout this library knows (the silencer record's), exactly that layout.
// A number without a known layout keeps the size its dictionary gives. "" when the definition fits.
std::string TypeProblem(const AttributeDefinition& definition) {
  // The silencer definitions are gathered into a map once, on the first call, and kept for the
  // rest of the process; the static's initialiser runs only once, even when threads call at the
  // same time.
  static const std::map<int, AttributeDefinition>* known = [] {
    auto* byNumber = new std::map<int, AttributeDefinition>();
    for (const AttributeDefinition& a : SilencerAttributes()) byNumber->emplace(a.number, a);
    return byNumber;
  }();
  const std::string named = "attribute " + std::to_string(definition.number);
  const auto found = known->find(definition.number);
  // A number from the silencer list must match its text flag and element size exactly. Any other
  // number is held only to the text rule: a text with elements of 2 bytes is refused as "a text
  // needs 1", while binary of any size passes.
  if (found != known->end()) {
    const AttributeDefinition& type = found->second;
    const std::string which = named + " (" + type.name + ")";
    // The text flag is checked before the size, so a definition wrong in both reports only the
    // flag.
    if (definition.isText != type.isText)
      return which + " is defined as " + (definition.isText ? "a text" : "binary") + "; its type is " +
             (type.isText ? "a text" : "binary");
    if (definition.elementSize != type.elementSize)
      return which + " is defined with elements of " + std::to_string(definition.elementSize) +
             " bytes; its type needs " + std::to_string(type.elementSize);
    return std::string();
  }
  if (definition.isText && definition.elementSize != 1)
    return named + " is a text defined with elements of " + std::to_string(definition.elementSize) +
           " bytes; a text needs 1";
  return std::string();
}

}  // namespace

std::optional<Dictionary> Dictionary::Load(const std::string& path, std::string* error) {
  auto connection = OpenFileOfKind(path, Connection::Mode::kReadOnly, kDictionaryKind, error);
  if (!connection) return std::nullopt;

  Dictionary dictionary;
  std::string detail;
  // Both prepares write into the same detail, so the message shows the text left there last.
  Statement classes = connection->Prepare("SELECT id, symbol FROM record_classes ORDER BY id", &detail);
  Statement attributes = connection->Prepare(
      "SELECT number, element_size, is_text, name FROM attribute_definitions ORDER BY number", &detail);
  if (!classes.valid() || !attributes.valid()) {
    *error = path + " is a damaged dictionary (" + detail + ")";
    return std::nullopt;
  }
  int rc;
  // The loop ends at the first step that gives no row; anything but SQLITE_DONE then means a read
  // error rather than the end of the table.
  while ((rc = classes.Step()) == SQLITE_ROW) {
    dictionary.classes_.push_back(
        RecordClass{static_cast<std::int32_t>(classes.ColumnInt(0)), classes.ColumnBytes(1)});
  }
  if (rc != SQLITE_DONE) {
    *error = path + ": cannot read the record classes (" + connection->LastError() + ")";
    return std::nullopt;
  }
  while ((rc = attributes.Step()) == SQLITE_ROW) {
    AttributeDefinition definition;
    definition.number = static_cast<int>(attributes.ColumnInt(0));
    const std::int64_t elementSize = attributes.ColumnInt(1);
    definition.isText = attributes.ColumnInt(2) != 0;
    definition.name = attributes.ColumnBytes(3);
    std::string problem;
    // Checked before it is narrowed: a size that wraps to a small one would pass as that one.
    if (elementSize < 1 || elementSize > kMaxElementSize) {
      problem = "attribute " + std::to_string(definition.number) + " is defined with elements of " +
                std::to_string(elementSize) + " bytes";
    } else {
      definition.elementSize = static_cast<int>(elementSize);
      problem = TypeProblem(definition);
    }
    if (!problem.empty()) {
      *error = path + " is not a dictionary this library can use: " + problem;
      return std::nullopt;
    }
    // number is the table's primary key, so each number arrives once and emplace does not meet a
    // duplicate here.
    dictionary.attributes_.emplace(definition.number, definition);
  }
  if (rc != SQLITE_DONE) {
    *error = path + ": cannot read the attribute definitions (" + connection->LastError() + ")";
    return std::nullopt;
  }
  // A dictionary is returned only when every row was read and every definition passed; any failure
  // returns nothing, never a partial dictionary.
  return dictionary;
}

namespace {

// Checks run in order: duplicate classes, then for each attribute its range (numbers 0 to 32767 as
// the table's CHECK allows, sizes 1 to kMaxElementSize), its type, and only then whether its
// number repeats.
bool ValidateDefinitions(const std::vector<RecordClass>& classes,
                         const std::vector<AttributeDefinition>& attributes, std::string* error) {
  std::set<std::int32_t> ids;
  std::set<std::string> symbols;
  for (const RecordClass& c : classes) {
    // A class counts as repeated when either its id or its symbol was seen: {1, "A"} then {2, "A"}
    // fails on the second with "record class defined twice: A".
    if (!ids.insert(c.id).second || !symbols.insert(c.symbol).second) {
      *error = "record class defined twice: " + c.symbol;
      return false;
    }
  }
  std::set<int> numbers;
  for (const AttributeDefinition& a : attributes) {
    if (a.number < 0 || a.number > 32767 || a.elementSize < 1 || a.elementSize > kMaxElementSize) {
      *error = "invalid attribute definition " + std::to_string(a.number);
      return false;
    }
    const std::string problem = TypeProblem(a);
    if (!problem.empty()) {
      *error = problem;
      return false;
    }
    if (!numbers.insert(a.number).second) {
      *error = "attribute defined twice: " + std::to_string(a.number);
      return false;
    }
  }
  return true;
}

bool WriteDefinitions(Connection& connection, const std::vector<RecordClass>& classes,
                      const std::vector<AttributeDefinition>& attributes, std::string* error) {
  // The schema and all rows go into one transaction; a false return before COMMIT leaves nothing
  // committed, and Create then removes the file.
  if (!connection.Execute("BEGIN", error) || !connection.Execute(kDictionarySchema, error)) return false;
  Statement addClass = connection.Prepare("INSERT INTO record_classes(id, symbol) VALUES (?1, ?2)", error);
  Statement addAttribute = connection.Prepare(
      "INSERT INTO attribute_definitions(number, element_size, is_text, name) VALUES (?1, ?2, ?3, ?4)", error);
  if (!addClass.valid() || !addAttribute.valid()) return false;
  for (const RecordClass& c : classes) {
    // Every parameter is bound again for each row, and Reset makes the statement ready for its
    // next Step.
    addClass.BindInt(1, c.id).BindText(2, c.symbol);
    if (addClass.Step() != SQLITE_DONE) {
      *error = connection.LastError();
      return false;
    }
    addClass.Reset();
  }
  for (const AttributeDefinition& a : attributes) {
    addAttribute.BindInt(1, a.number).BindInt(2, a.elementSize).BindInt(3, a.isText ? 1 : 0).BindText(4, a.name);
    if (addAttribute.Step() != SQLITE_DONE) {
      *error = connection.LastError();
      return false;
    }
    addAttribute.Reset();
  }
  return connection.Execute("COMMIT", error);
}

}  // namespace

bool Dictionary::Create(const std::string& path, const std::vector<RecordClass>& classes,
                        const std::vector<AttributeDefinition>& attributes, std::string* error) {
  if (!ValidateDefinitions(classes, attributes, error)) return false;
  bool written = false;
  {
    auto connection = Connection::Open(path, Connection::Mode::kCreate, error);
    if (!connection) return false;
    written = WriteDefinitions(*connection, classes, attributes, error);
  }
  // When Connection::Open itself fails, Create returns earlier with Open's error unchanged and
  // removes nothing.
  if (!written) {
    RemovePartialFile(path);
    *error = "cannot create dictionary " + path + ": " + *error;
  }
  return written;
}

// Linear search with an exact byte comparison, letter case included; the first class in id order
// wins.
const RecordClass* Dictionary::FindClass(std::string_view symbol) const {
  for (const RecordClass& c : classes_) {
    if (c.symbol == symbol) return &c;
  }
  return nullptr;
}

const RecordClass* Dictionary::FindClass(std::int32_t id) const {
  for (const RecordClass& c : classes_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Null for a number the dictionary does not define.
const AttributeDefinition* Dictionary::FindAttribute(int number) const {
  auto it = attributes_.find(number);
  return it == attributes_.end() ? nullptr : &it->second;
}

}  // namespace qbase
