// What each module exports: exactly the names other modules of the host may use.
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "module_surface.h"
#include "support/utilities.h"

namespace {

// The names a module file offers other modules: the defined global and weak symbols of its dynamic symbol
// table (64-bit little-endian ELF), read from the file itself.
std::set<std::string> ExportedNames(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  auto readAt = [&in](std::uint64_t offset, void* data, std::size_t size) {
    in.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(in.read(static_cast<char*>(data), static_cast<std::streamsize>(size)));
  };
  Elf64_Ehdr header{};
  if (!readAt(0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    ADD_FAILURE() << file << " is not an ELF file";
    return {};
  }
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  readAt(header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr));
  std::set<std::string> names;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNSYM) continue;
    const Elf64_Shdr& strings = sections.at(section.sh_link);
    std::string table(strings.sh_size, '\0');
    readAt(strings.sh_offset, table.data(), table.size());
    std::vector<Elf64_Sym> symbols(section.sh_size / sizeof(Elf64_Sym));
    readAt(section.sh_offset, symbols.data(), symbols.size() * sizeof(Elf64_Sym));
    for (const Elf64_Sym& symbol : symbols) {
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE))
        continue;
      names.insert(table.c_str() + symbol.st_name);
    }
  }
  return names;
}

// Names the linker itself defines in every shared object: not the module's surface.
const std::set<std::string> kLinkerNames = {"_edata", "_end", "__bss_start", "_init", "_fini"};

// The standard library's headers give its own types and templates default visibility, so their typeinfo and
// function-local statics are exported by whichever module uses them; hidden visibility cannot keep them in.
bool IsStandardLibraryName(const std::string& name) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  if (demangled == nullptr) return false;
  const std::string text(demangled);
  std::free(demangled);
  for (const char* prefix : {"std::", "typeinfo for std::", "typeinfo name for std::"}) {
    if (text.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(ModuleExports, EachModuleExportsItsSurfaceOnly) {
  for (const module_surface::Module& c : module_surface::kModules) {
    SCOPED_TRACE(c.file);
    const std::set<std::string> allowed = module_surface::Names(c);
    std::set<std::string> exported = ExportedNames(std::string(BRONDEL_DEPLOY_DIR) + "/" + c.file);
    for (const std::string& name : kLinkerNames) exported.erase(name);
    for (auto it = exported.begin(); it != exported.end();) it = IsStandardLibraryName(*it) ? exported.erase(it) : ++it;
    // Under AddressSanitizer each exported variable brings its one-definition indicator; only those of allowed
    // names are taken out.
    for (const std::string& name : allowed) exported.erase("__odr_asan." + name);
    std::vector<std::string> extra, missing;
    std::set_difference(exported.begin(), exported.end(), allowed.begin(), allowed.end(), std::back_inserter(extra));
    std::set_difference(allowed.begin(), allowed.end(), exported.begin(), exported.end(),
                        std::back_inserter(missing));
    EXPECT_TRUE(extra.empty()) << "exported beyond the surface: " << ::testing::PrintToString(extra);
    EXPECT_TRUE(missing.empty()) << "not exported: " << ::testing::PrintToString(missing);

    // What another module of the host finds when it loads the module.
    void* handle = ::dlopen((std::string(BRONDEL_DEPLOY_DIR) + "/" + c.file).c_str(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    for (const std::string& name : allowed) EXPECT_NE(::dlsym(handle, name.c_str()), nullptr) << name;
    ::dlclose(handle);
  }
}

TEST(ModuleVersions, EachDeliverableCarriesItsProductVersion) {
  struct Case {
    const char* file;
    const char* version;
  };
  const Case cases[] = {
      {"Brondel_R23_x64.arx", "2019.6.1"},
      {"Brondel_R22_x64.arx", "2019.6.1"},
      {"Brondel_Load_R22_x64.arx", "2019.6.1"},
      {"Vivev640.dll", "6.4"},
  };
  for (const Case& c : cases) {
    void* handle = ::dlopen((std::string(BRONDEL_DEPLOY_DIR) + "/" + c.file).c_str(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    EXPECT_EQ(support::GetModuleVersionText(c.file), c.version) << c.file;
    ::dlclose(handle);
  }
}

}  // namespace
