// cadhost.exe reading typed input from a Windows pipe (Windows build, under Wine): the lines are taken as
// they come, and QUIT ends the session while the pipe is still open, so the reading thread is stopped and
// joined rather than left waiting for more input.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

TEST(TypedInputPipe, LinesAreTakenAndQuitEndsTheSessionWhileThePipeIsOpen) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inputRead = nullptr, inputWrite = nullptr, outputRead = nullptr, outputWrite = nullptr;
  ASSERT_TRUE(::CreatePipe(&inputRead, &inputWrite, &inheritable, 0));
  ASSERT_TRUE(::CreatePipe(&outputRead, &outputWrite, &inheritable, 0));
  ::SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inputRead;
  startup.hStdOutput = outputWrite;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  std::wstring program = Wide(std::string(BRONDEL_BINARY_DIR) + "/bin/cadhost.exe");
  for (wchar_t& c : program) c = c == L'/' ? L'\\' : c;
  std::wstring commandLine = L"\"" + program + L"\"";
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &startup, &process))
      << ::GetLastError();
  ::CloseHandle(inputRead);
  ::CloseHandle(outputWrite);

  const std::string lines = "ARX\n?\nQUIT\n";
  DWORD written = 0;
  EXPECT_TRUE(::WriteFile(inputWrite, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr));
  // The input stays open: the session ends by QUIT alone. A host that never ended would be a fault of its own;
  // the wait only keeps the test from hanging with it. The transcript is short: the pipe holds it meanwhile.
  const bool ended = ::WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0;
  EXPECT_TRUE(ended) << "cadhost.exe did not end after QUIT";
  if (!ended) ::TerminateProcess(process.hProcess, 1);
  DWORD exitCode = 1;
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u);
  std::string output;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(outputRead, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
  EXPECT_EQ(output,
            "Command: ARX\n\n"
            "Enter an option [?/Load/Unload/Commands/Services/Menus]: ?\n"
            "Command: QUIT\n");
  ::CloseHandle(inputWrite);
  ::CloseHandle(outputRead);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

}  // namespace
