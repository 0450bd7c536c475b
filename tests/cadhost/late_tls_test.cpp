// No library that cadhost loads after its start (the plug-in modules, the libraries beside them, the stand-in
// applications, and everything they need that the program has not loaded already) has a dynamic TLS block.
// Per-thread variables of such a library get a block malloc'd per thread, which the sanitizer runtime of GCC 12
// and clang 14 can take for an old glibc's block with a header in front; LeakSanitizer's scan of the threads
// at exit then reads from an address made of heap bytes and the host dies on its way out. Libraries loaded
// with the program hold their variables in static TLS, and so does a late one built with initial-exec TLS.
#include <elf.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_common/child_process.h"
#include "test_common/paths.h"

namespace {

// The libraries the dynamic linker loads for a program or library, as ldd lists them by path.
std::set<std::string> LoadedWith(const std::string& file) {
  const test_common::ProgramRun run = test_common::RunProgram("ldd", {file});
  EXPECT_EQ(0, run.exitCode) << "ldd " << file << ": " << run.errors << run.startError;
  std::set<std::string> libraries;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t arrow = line.find("=> /");
    if (arrow == std::string::npos) continue;
    const std::size_t start = arrow + 3;
    const std::size_t end = line.find(" (", start);
    libraries.insert(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
  }
  return libraries;
}

std::string Canonical(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path canonical = std::filesystem::canonical(path, ignored);
  return canonical.empty() ? path : canonical.string();
}

// "" when the file has no TLS segment or holds it in static TLS; otherwise why not.
std::string DynamicTlsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < sizeof(Elf64_Ehdr) || bytes.compare(0, 4, ELFMAG) != 0) return "not an ELF file";
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
  if (header->e_ident[EI_CLASS] != ELFCLASS64) return "not a 64-bit ELF file";
  bool hasTls = false;
  bool staticTls = false;
  for (int i = 0; i < header->e_phnum; ++i) {
    const std::size_t at = header->e_phoff + static_cast<std::size_t>(i) * header->e_phentsize;
    if (at + sizeof(Elf64_Phdr) > bytes.size()) return "program headers cut short";
    const auto* segment = reinterpret_cast<const Elf64_Phdr*>(bytes.data() + at);
    if (segment->p_type == PT_TLS && segment->p_memsz > 0) hasTls = true;
    if (segment->p_type != PT_DYNAMIC) continue;
    for (std::size_t entry = segment->p_offset; entry + sizeof(Elf64_Dyn) <= segment->p_offset + segment->p_filesz &&
                                                entry + sizeof(Elf64_Dyn) <= bytes.size();
         entry += sizeof(Elf64_Dyn)) {
      const auto* dynamic = reinterpret_cast<const Elf64_Dyn*>(bytes.data() + entry);
      if (dynamic->d_tag == DT_FLAGS && (dynamic->d_un.d_val & DF_STATIC_TLS) != 0) staticTls = true;
    }
  }
  return hasTls && !staticTls ? "per-thread variables in a dynamic TLS block" : "";
}

TEST(LateLibraries, HoldNoDynamicTls) {
  std::set<std::string> atStart;
  for (const std::string& library : LoadedWith(test_common::ProgramPath("cadhost"))) atStart.insert(Canonical(library));
  ASSERT_FALSE(atStart.empty()) << "ldd listed nothing for cadhost";

  const std::vector<std::string> modules = {
      test_common::DeployPath("Brondel_R23_x64.arx"), test_common::DeployPath("Brondel_R22_x64.arx"),
      test_common::DeployPath("Brondel_Load_R22_x64.arx"), test_common::DeployPath("Qbase640.dll"),
      test_common::DeployPath("Vivev640.dll"), test_common::LibraryPath("vexor_standin.arx"),
      test_common::LibraryPath("usage_standin.arx")};
  std::set<std::string> late;
  for (const std::string& module : modules) {
    late.insert(Canonical(module));
    for (const std::string& library : LoadedWith(module)) late.insert(Canonical(library));
  }
  for (const std::string& library : late) {
    if (atStart.count(library) != 0) continue;
    EXPECT_EQ("", DynamicTlsOf(library)) << library << " is loaded after cadhost started";
  }
}

}  // namespace
