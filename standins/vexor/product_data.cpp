// manageProductData "Add": finds the product in its product database through Qbase640, then keeps it, with
// its record's data, in the project's product data under its user code.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "ansi_text.h"
#include "qbase/qbase640.h"
#include "vexor/product_record.h"
#include "vexor/requests.h"
#include "xml_nodes.h"

namespace vexor {
namespace {

constexpr int kRequestRefused = 1;
constexpr int kProductNotFound = 2;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The dictionary of a product database lies beside it: the same name with ".ddq", or else the first
// ".ddq" file of the folder by name.
std::string FindDictionary(const std::string& databasePath) {
  const std::size_t dot = databasePath.find_last_of('.');
  const std::size_t slash = databasePath.find_last_of("/\\");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    const std::string sameName = databasePath.substr(0, dot) + ".ddq";
    std::error_code failed;
    if (std::filesystem::is_regular_file(std::filesystem::u8path(sameName), failed)) return sameName;
  }
  // UTF-8 names on both platforms (u8path, u8string): Windows names files in UTF-16.
  const std::string folder = FolderOf(databasePath);
  std::vector<std::string> found;
  std::error_code failed;
  for (std::filesystem::directory_iterator entry(std::filesystem::u8path(folder), failed), end;
       !failed && entry != end; entry.increment(failed)) {
    const std::string name = entry->path().filename().u8string();
    if (name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".ddq")) found.push_back(name);
  }
  if (found.empty()) return {};
  std::sort(found.begin(), found.end());
  return folder + "/" + found.front();
}

// Every attribute of the record into *kept (see vexor/product_record.h).
void KeepRecord(QBRECORD record, Node* kept) {
  const int32_t numbers = qbgetattnumbercount(record);
  for (int32_t i = 0; i < numbers; ++i) {
    const int32_t number = qbgetattnumber(record, i);
    const int32_t size = qbgetatt(record, static_cast<int16_t>(number), nullptr, 0);
    if (number < 0 || size < 0) continue;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0) qbgetatt(record, static_cast<int16_t>(number), bytes.data(), size);
    AppendRecordAttribute(*kept, number, qbgetattcount(record, static_cast<int16_t>(number)), bytes);
  }
}

// Finds the product's record and copies it into *kept. The class and key come as the host has them, wide
// text made UTF-8 here; the library takes narrow texts in the ANSI code page, as every Windows program with
// narrow keys converts them, so a key with "Ö" finds the record the plug-in wrote.
int ReadProductFromDatabase(const std::string& databasePath, const std::string& qpdClass,
                            const std::string& familyKey, Node* kept, std::string* error) {
  const std::string dictionaryPath = FindDictionary(databasePath);
  if (dictionaryPath.empty()) {
    *error = "No product database dictionary (.ddq) beside " + databasePath;
    return kRequestRefused;
  }
  // The library takes paths in the ANSI code page, as every Windows program passes them.
  std::string ansiDictionary, ansiDatabase;
  if (!AnsiFromUtf8(dictionaryPath, &ansiDictionary) || !AnsiFromUtf8(databasePath, &ansiDatabase)) {
    *error = "The path of product database " + databasePath + " has characters the ANSI code page lacks";
    return kRequestRefused;
  }
  std::string ansiClass, ansiKey;
  if (!AnsiFromUtf8(qpdClass, &ansiClass) || !AnsiFromUtf8(familyKey, &ansiKey)) {
    *error = "Product family key " + familyKey + " of class " + qpdClass +
             " has characters the ANSI code page lacks; no product database holds it";
    return kProductNotFound;
  }
  const QBHANDLE dictionary = ddq_opendatabase(ansiDictionary.c_str(), 1, 0);
  if (dictionary < 0) {
    *error = "Cannot open product database dictionary " + dictionaryPath;
    return kRequestRefused;
  }
  int result = 0;
  QBCLASSID classId = 0;
  const QBHANDLE database = qbopendatabase(ansiDictionary.c_str(), ansiDatabase.c_str(), QB_OPEN_READONLY);
  if (database < 0) {
    *error = "Cannot open product database " + databasePath;
    result = kRequestRefused;
  } else if (!ddq_classsymboltoID(dictionary, ansiClass.c_str(), &classId)) {
    *error = "Product class " + qpdClass + " is not defined in " + dictionaryPath;
    result = kProductNotFound;
  } else {
    QBRECORD record = qbfindrec(database, ansiClass.c_str(), ansiKey.c_str(), 0);
    if (!record) {
      *error = "Product family key " + familyKey + " does not exist in class " + qpdClass + " of " + databasePath;
      result = kProductNotFound;
    } else {
      KeepRecord(record, kept);
    }
    qbreleaserec(record);
  }
  if (database >= 0) qbclosedatabase(database);
  ddq_releasedatabase(dictionary);
  return result;
}

}  // namespace

int ManageProductDataFromRequest(Model& model, const std::string& request,
                                 const std::function<bool(int variable)>& binVariableHasData, std::string* error) {
  Node root;
  if (!ParseRequest(request, "ManageProductData", &root, error)) return -kRequestRefused;
  const std::string function = root.TextAt("Function/Name");
  if (function != "Add") {
    *error = "ManageProductData function '" + function + "' is not supported";
    return -kRequestRefused;
  }
  const std::string qpdClass = root.TextAt("QPDClass/Name");
  const std::string userCode = root.TextAt("Usercode");
  const std::string familyKey = root.TextAt("Productfamilykey");
  if (qpdClass.empty() || userCode.empty() || familyKey.empty()) {
    *error = "ManageProductData request needs QPDClass/Name, Usercode and Productfamilykey";
    return -kRequestRefused;
  }
  // The product's source: a file, or a binary variable that holds the database's bytes.
  std::string fileName, source;
  bool fromVariable = false;
  for (const Node& child : root.children) {
    if (!EqualsNoCase(child.name, "QPD")) continue;
    if (const Node* file = child.Child("Filename")) fileName = file->text, source = file->text;
    if (const Node* variable = child.Child("binvar")) {
      const int number = std::atoi(variable->text.c_str());
      if (!binVariableHasData || !binVariableHasData(number)) {
        *error = "Binary variable " + variable->text + " holds no data";
        return -kRequestRefused;
      }
      fromVariable = true;
      if (source.empty()) source = "binvar:" + variable->text;
    }
  }
  if (fileName.empty() && !fromVariable) {
    *error = "ManageProductData request names no QPD file or binary variable";
    return -kRequestRefused;
  }
  Node kept(kRecordNode);
  if (!fileName.empty()) {
    if (int result = ReadProductFromDatabase(fileName, qpdClass, familyKey, &kept, error)) return -result;
  }

  Node product("Part");
  product.SetTextAt("Usercode", userCode);
  product.SetTextAt("Productfamilykey", familyKey);
  const std::string productKey = root.TextAt("Productkey").empty() ? familyKey : root.TextAt("Productkey");
  product.SetTextAt("ProductKey", productKey);
  std::string productCode = root.TextAt("Productcode");
  if (productCode.empty()) productCode = RecordText(kept, kProductCodeAttribute);
  product.SetTextAt("ProductCode", productCode.empty() ? productKey : productCode);
  // A product taken from a file is held by the project itself: the file is its writer's and may be
  // overwritten or removed as soon as this call has returned.
  if (fileName.empty())
    product.SetTextAt("QPD", source);
  else
    product.children.push_back(std::move(kept));

  Node* productClass = nullptr;
  for (Node& child : model.project.children)
    if (EqualsNoCase(child.name, "QPDClass") && child.TextAt("Name") == qpdClass) productClass = &child;
  if (!productClass) {
    model.project.children.emplace_back("QPDClass");
    productClass = &model.project.children.back();
    productClass->SetTextAt("Name", qpdClass);
  }
  for (Node& existing : productClass->children) {
    if (EqualsNoCase(existing.name, "Part") && existing.TextAt("Usercode") == userCode) {
      existing = std::move(product);
      return 0;
    }
  }
  productClass->children.push_back(std::move(product));
  return 0;
}

}  // namespace vexor
