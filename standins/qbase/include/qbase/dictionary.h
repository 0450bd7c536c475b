// The dictionary file (".ddq"): the record classes and the attribute definitions a database may use.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qbase {

struct RecordClass {
  std::int32_t id = 0;
  std::string symbol;  // compared exactly, case included
};

struct AttributeDefinition {
  int number = 0;       // 0 to 32767
  int elementSize = 1;  // bytes per element; texts have 1
  bool isText = false;
  std::string name;     // what the attribute holds, for people reading a dump
};

// The largest element an attribute may have, in bytes.
inline constexpr int kMaxElementSize = 65535;

class Dictionary {
 public:
  // Reads a whole dictionary file. Fails (nullopt, *error set) when the file is missing, empty, not
  // SQLite or not a dictionary of this library, or an attribute's element size is not what its type needs
  // (a text 1 byte; an attribute of the silencer record exactly its layout's size; none above kMaxElementSize).
  static std::optional<Dictionary> Load(const std::string& path, std::string* error);

  // Writes a new dictionary file; fails when the file exists already or a definition is invalid
  // (duplicate class id or symbol, duplicate number, number out of range, element size below 1 or not what
  // the attribute's type needs, as for Load). A
  // failed creation leaves no file behind.
  static bool Create(const std::string& path, const std::vector<RecordClass>& classes,
                     const std::vector<AttributeDefinition>& attributes, std::string* error);

  const RecordClass* FindClass(std::string_view symbol) const;
  const RecordClass* FindClass(std::int32_t id) const;
  const AttributeDefinition* FindAttribute(int number) const;

  const std::vector<RecordClass>& classes() const { return classes_; }
  const std::map<int, AttributeDefinition>& attributes() const { return attributes_; }

 private:
  std::vector<RecordClass> classes_;
  std::map<int, AttributeDefinition> attributes_;
};

}  // namespace qbase
