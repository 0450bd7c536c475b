#include "test_common/pe_exports.h"

#include <vector>

namespace test_common {
namespace {

struct Section {
  std::uint32_t virtualAddress;
  std::uint32_t virtualSize;
  std::uint32_t rawSize;
  std::uint32_t rawOffset;
  std::uint32_t characteristics;
};

constexpr std::uint32_t kExecutableSection = 0x20000000;  // IMAGE_SCN_MEM_EXECUTE

class Image {
 public:
  explicit Image(const std::string& bytes) : bytes_(bytes) {}

  bool Has(std::uint64_t at, std::uint64_t size) const { return at <= bytes_.size() && size <= bytes_.size() - at; }

  // Little-endian value of `width` bytes at `at`; the caller has checked the range.
  std::uint32_t Read(std::uint64_t at, int width) const {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
    return value;
  }

  void AddSection(const Section& section) { sections_.push_back(section); }

  // The section holding the address, or null.
  const Section* SectionOf(std::uint32_t rva) const {
    for (const Section& s : sections_) {
      const std::uint32_t size = s.virtualSize != 0 ? s.virtualSize : s.rawSize;
      if (rva >= s.virtualAddress && rva - s.virtualAddress < size) return &s;
    }
    return nullptr;
  }

  // File offset of an address with `size` bytes after it in the file; false when it lies outside the file.
  bool Offset(std::uint32_t rva, std::uint64_t size, std::uint64_t* offset) const {
    const Section* s = SectionOf(rva);
    if (s == nullptr || rva - s->virtualAddress >= s->rawSize) return false;
    *offset = static_cast<std::uint64_t>(s->rawOffset) + (rva - s->virtualAddress);
    return Has(*offset, size);
  }

  // The NUL-terminated text at an address; false when it runs off the file.
  bool Text(std::uint32_t rva, std::string* text) const {
    std::uint64_t at = 0;
    if (!Offset(rva, 1, &at)) return false;
    const std::size_t end = bytes_.find('\0', at);
    if (end == std::string::npos) return false;
    *text = bytes_.substr(at, end - at);
    return true;
  }

 private:
  const std::string& bytes_;
  std::vector<Section> sections_;
};

}  // namespace

PeExports ReadPeExports(const std::string& bytes) {
  PeExports result;
  Image image(bytes);
  if (!image.Has(0, 0x40) || bytes.compare(0, 2, "MZ") != 0) {
    result.error = "no MZ header";
    return result;
  }
  const std::uint32_t pe = image.Read(0x3C, 4);
  if (!image.Has(pe, 24) || bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
    result.error = "no PE header";
    return result;
  }
  const std::uint32_t sectionCount = image.Read(pe + 6, 2);
  const std::uint32_t optionalSize = image.Read(pe + 20, 2);
  const std::uint64_t optional = pe + 24;
  if (!image.Has(optional, optionalSize) || optionalSize < 112 + 8 || image.Read(optional, 2) != 0x20B) {
    result.error = "not PE32+";
    return result;
  }
  const std::uint64_t sectionTable = optional + optionalSize;
  if (!image.Has(sectionTable, static_cast<std::uint64_t>(sectionCount) * 40)) {
    result.error = "section table cut short";
    return result;
  }
  for (std::uint32_t i = 0; i < sectionCount; ++i) {
    const std::uint64_t at = sectionTable + static_cast<std::uint64_t>(i) * 40;
    image.AddSection({image.Read(at + 12, 4), image.Read(at + 8, 4), image.Read(at + 16, 4), image.Read(at + 20, 4),
                      image.Read(at + 36, 4)});
  }
  // Data directory 0 of the PE32+ optional header: the export directory.
  const std::uint32_t directoryCount = image.Read(optional + 108, 4);
  const std::uint32_t exportRva = directoryCount > 0 ? image.Read(optional + 112, 4) : 0;
  if (exportRva == 0) return result;
  std::uint64_t directory = 0;
  if (!image.Offset(exportRva, 40, &directory)) {
    result.error = "export directory outside the file";
    return result;
  }
  const std::uint32_t functionCount = image.Read(directory + 20, 4);
  const std::uint32_t nameCount = image.Read(directory + 24, 4);
  const std::uint32_t functions = image.Read(directory + 28, 4);
  const std::uint32_t names = image.Read(directory + 32, 4);
  const std::uint32_t ordinals = image.Read(directory + 36, 4);
  std::uint64_t functionsAt = 0, namesAt = 0, ordinalsAt = 0;
  if ((functionCount > 0 && !image.Offset(functions, std::uint64_t{functionCount} * 4, &functionsAt)) ||
      (nameCount > 0 && (!image.Offset(names, std::uint64_t{nameCount} * 4, &namesAt) ||
                         !image.Offset(ordinals, std::uint64_t{nameCount} * 2, &ordinalsAt)))) {
    result.error = "export tables outside the file";
    return result;
  }
  std::vector<bool> named(functionCount, false);
  for (std::uint32_t i = 0; i < nameCount; ++i) {
    std::string name;
    if (!image.Text(image.Read(namesAt + std::uint64_t{i} * 4, 4), &name)) {
      result.error = "export name outside the file";
      return result;
    }
    const std::uint32_t index = image.Read(ordinalsAt + std::uint64_t{i} * 2, 2);
    if (index >= functionCount) {
      result.error = "export " + name + " has no address";
      return result;
    }
    named[index] = true;
    const Section* section = image.SectionOf(image.Read(functionsAt + std::uint64_t{index} * 4, 4));
    result.names[name] = section != nullptr && (section->characteristics & kExecutableSection) != 0;
  }
  for (std::uint32_t i = 0; i < functionCount; ++i) {
    // An empty slot of the address table exports nothing.
    if (!named[i] && image.Read(functionsAt + std::uint64_t{i} * 4, 4) != 0) ++result.unnamed;
  }
  return result;
}

}  // namespace test_common
