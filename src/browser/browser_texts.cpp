/*
 * Turns the command line's bytes into wide texts and builds the window's fallback texts from the
 * program's own file. DecodeBrowserArguments converts the URL and title and falls back to
 * DefaultWindowTitle, whose version text comes from GetModuleVersionText. WaitingPagePath expects
 * ProgramPath's result.
 */
#include "browser/browser_texts.h"

#include <vector>

#include "platform/win.h"

namespace browser {
namespace {

// The size is asked for first with a null buffer, then filled. The length is given explicitly, so
// no terminating zero is counted or stored.
std::wstring ToWide(win::UINT codePage, const std::string& bytes) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int needed = win::MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  const int written = win::MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), needed);
  wide.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return wide;
}

// Longer than any path we expect; a path that does not fit is treated as unreadable.
constexpr win::DWORD kPathBufferSize = 4096;

std::string ModuleFileName(void* module) {
  std::vector<char> buffer(kPathBufferSize);
  const win::DWORD length = win::GetModuleFileNameA(module, buffer.data(), kPathBufferSize);
  // A length equal to the buffer size means the name was cut, so it is treated like a failure.
  if (length == 0 || length >= kPathBufferSize) return {};
  return std::string(buffer.data(), length);
}

}  // namespace

std::wstring DefaultWindowTitle(std::wstring_view versionText) {
  std::wstring title = kDefaultTitleFormat;
  const std::size_t placeholder = title.find(L"%s");
  // Only the first %s is replaced.
  if (placeholder != std::wstring::npos) title.replace(placeholder, 2, versionText);
  return title;
}

BrowserTexts DecodeBrowserArguments(const BrowserArguments& args, std::wstring_view versionText) {
  BrowserTexts texts;
  texts.pageAddress = ToWide(win::CP_ACP, args.url);
  texts.windowTitle = ToWide(win::CP_UTF8, args.title);
  if (texts.windowTitle.empty()) texts.windowTitle = DefaultWindowTitle(versionText);
  return texts;
}

std::wstring ProductVersionText(std::uint32_t productVersionMS, std::uint32_t productVersionLS) {
  const std::uint32_t parts[4] = {productVersionMS >> 16, productVersionMS & 0xFFFF, productVersionLS >> 16,
                                  productVersionLS & 0xFFFF};
  std::wstring text;
  bool first = true;
  for (std::uint32_t part : parts) {
    // Zero parts are skipped wherever they stand, so a version of all zeros gives an empty text.
    if (part == 0) continue;
    if (!first) text += L'.';
    text += std::to_wstring(part);
    first = false;
  }
  return text;
}

std::wstring GetModuleVersionText(void* module) {
  const std::string fileName = ModuleFileName(module);
  if (fileName.empty()) return {};
  const win::DWORD size = win::GetFileVersionInfoSizeA(fileName.c_str(), nullptr);
  if (size == 0) return {};
  std::vector<unsigned char> data(size);
  if (!win::GetFileVersionInfoA(fileName.c_str(), 0, size, data.data())) return {};
  void* value = nullptr;
  win::UINT length = 0;
  // "\\" asks for the root block. Its length is checked before the cast, so a short block gives an
  // empty text.
  if (!win::VerQueryValueA(data.data(), "\\", &value, &length) || value == nullptr ||
      length < sizeof(win::VS_FIXEDFILEINFO)) {
    return {};
  }
  const auto* info = static_cast<const win::VS_FIXEDFILEINFO*>(value);
  return ProductVersionText(info->dwProductVersionMS, info->dwProductVersionLS);
}

std::string WaitingPagePath(std::string_view programPath) {
  const std::size_t separator = programPath.find_last_of("/\\");
  std::string path;
  // "C:\\app\\run.exe" gives "C:\\app\\Please_wait.html"; a path with no separator gives the bare
  // file name.
  if (separator != std::string_view::npos) path.assign(programPath.substr(0, separator + 1));
  path += kWaitingPageFileName;
  return path;
}

std::string ProgramPath() { return ModuleFileName(nullptr); }

}  // namespace browser
