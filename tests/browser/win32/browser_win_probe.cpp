// The product browser's GUI tests, seen from inside Windows (run under Wine by the Linux-side test):
//
//   browser_win_probe run <program> <command line>
//     starts program with that command line (as the plug-in does, through CreateProcessA, the line's bytes
//     being its UTF-8 bytes) and ends with the program's exit code; 255 when it could not be started.
//   browser_win_probe inspect <window title> <seconds>
//     waits for the top-level window with that title and prints what the dialog holds, one "key=value" a
//     line: its client size, where the client area and the window are on the screen, every item's class and rectangle in client
//     coordinates, the default button, the item that holds the keyboard focus (or a window inside it) and the
//     focused window's class, the window classes inside the browser host, the icons, the
//     process's DPI awareness and the browser-emulation value in the current user's registry. Ends with 1
//     when no such window appeared.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), needed, nullptr,
                      nullptr);
  return bytes;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

std::wstring TextOf(HWND window) {
  std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
  GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  return text.data();
}

// The plug-in starts the program with CreateProcessA and a narrow line whose title is UTF-8: the line's bytes
// here are the argument's UTF-8 bytes (an ASCII address is the same in the ANSI code page).
int Run(const wchar_t* program, const wchar_t* commandLine) {
  std::string line = Utf8(commandLine);
  const std::string programPath = Utf8(program);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(programPath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "cannot start the program: error %lu\n", GetLastError());
    return 255;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 255;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

void PrintItem(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) {
    std::printf("item.%d=missing\n", id);
    return;
  }
  RECT rect{};
  GetWindowRect(item, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  std::printf("item.%d=%s %ld %ld %ld %ld %s\n", id, Utf8(ClassOf(item)).c_str(), rect.left, rect.top,
              rect.right - rect.left, rect.bottom - rect.top, IsWindowVisible(item) ? "visible" : "hidden");
}

// The window classes inside window, depth first, "parent>child" for nesting and "," between siblings.
std::string Descendants(HWND window) {
  std::string out;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!out.empty()) out += ",";
    out += Utf8(ClassOf(child));
    const std::string inner = Descendants(child);
    if (!inner.empty()) out += ">" + inner;
  }
  return out;
}

long EmulationValue(const std::wstring& programName) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return -1;
  DWORD type = 0, value = 0, size = sizeof(value);
  const LONG result =
      RegQueryValueExW(key, programName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return (result == ERROR_SUCCESS && type == REG_DWORD) ? static_cast<long>(value) : -1;
}

// The DPI awareness of the window's thread as the system reports it: 0 unaware, 1 system, 2 per monitor;
// -1 when the system cannot say.
int DpiAwarenessOf(HWND window) {
  using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
  using GetAwareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
  HMODULE user = GetModuleHandleW(L"user32.dll");
  auto getContext = reinterpret_cast<GetContext>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetWindowDpiAwarenessContext")));
  auto getAwareness = reinterpret_cast<GetAwareness>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
  if (getContext == nullptr || getAwareness == nullptr) return -1;
  return static_cast<int>(getAwareness(getContext(window)));
}

// The window with the keyboard focus in the dialog's thread (asked from this process).
HWND FocusedWindow(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// The id of the dialog's item that has the keyboard focus or holds the window that has it; "none" when no
// window of the dialog has it, "dialog" for the dialog itself.
std::string FocusedItem(HWND dialog) {
  HWND focus = FocusedWindow(dialog);
  if (focus == nullptr) return "none";
  if (focus == dialog) return "dialog";
  for (HWND item = GetWindow(dialog, GW_CHILD); item != nullptr; item = GetWindow(item, GW_HWNDNEXT)) {
    if (item == focus || IsChild(item, focus)) return std::to_string(GetDlgCtrlID(item));
  }
  return "none";
}

int Inspect(const wchar_t* title, int seconds) {
  HWND dialog = nullptr;
  for (int waited = 0; dialog == nullptr && waited <= seconds * 10; ++waited) {
    dialog = FindWindowW(nullptr, title);
    if (dialog == nullptr) Sleep(100);
  }
  if (dialog == nullptr) return 1;
  RECT client{}, window{};
  GetClientRect(dialog, &client);
  GetWindowRect(dialog, &window);
  POINT clientOrigin{0, 0};
  ClientToScreen(dialog, &clientOrigin);
  std::printf("title=%s\n", Utf8(TextOf(dialog)).c_str());
  std::printf("class=%s\n", Utf8(ClassOf(dialog)).c_str());
  std::printf("client=%ld %ld\n", client.right, client.bottom);
  std::printf("client_screen=%ld %ld\n", clientOrigin.x, clientOrigin.y);
  std::printf("window_screen=%ld %ld %ld %ld\n", window.left, window.top, window.right - window.left,
              window.bottom - window.top);
  for (int id : {IDOK, IDCANCEL, 1001}) PrintItem(dialog, id);
  std::printf("item.1.text=%s\n", Utf8(TextOf(GetDlgItem(dialog, IDOK))).c_str());
  std::printf("item.2.text=%s\n", Utf8(TextOf(GetDlgItem(dialog, IDCANCEL))).c_str());
  std::printf("default_button=%d\n", LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)));
  std::printf("focus=%s\n", FocusedItem(dialog).c_str());
  std::printf("focus_class=%s\n", Utf8(ClassOf(FocusedWindow(dialog))).c_str());
  std::printf("host_windows=%s\n", Descendants(GetDlgItem(dialog, 1001)).c_str());
  std::printf("icon_small=%d\n", SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0) != 0 ? 1 : 0);
  std::printf("icon_big=%d\n", SendMessageW(dialog, WM_GETICON, ICON_BIG, 0) != 0 ? 1 : 0);
  std::printf("dpi_awareness=%d\n", DpiAwarenessOf(dialog));
  std::printf("browser_emulation=%ld\n", EmulationValue(L"ProductBrowser_x64.exe"));
  std::fflush(stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wstring(argv[1]) == L"run") return Run(argv[2], argv[3]);
  if (argc == 4 && std::wstring(argv[1]) == L"inspect") return Inspect(argv[2], _wtoi(argv[3]));
  std::fprintf(stderr, "usage: browser_win_probe run <program> <command line> | inspect <title> <seconds>\n");
  return 2;
}
