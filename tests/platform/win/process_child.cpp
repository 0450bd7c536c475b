// A child for the process tests. Its command line is "<any word> <action> [value]": on Windows the line the
// system gives it, here its one argument (the win port passes the whole line so).
//   exit N        ends with code N
//   wait          waits until it is ended
//   write FILE    writes its command line into FILE, then ends with 0
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  const std::string commandLine = ::GetCommandLineA();
#else
  if (argc != 2) return 100;
  const std::string commandLine = argv[1];
#endif
  std::istringstream line(commandLine);
  std::string word, action, value;
  line >> word >> action;
  std::getline(line >> std::ws, value);
  if (action == "exit") return std::atoi(value.c_str());
  if (action == "wait") {
    for (;;) {
#ifdef _WIN32
      ::Sleep(INFINITE);
#else
      pause();
#endif
    }
  }
  if (action == "write") {
    std::FILE* file = std::fopen(value.c_str(), "w");
    if (file == nullptr) return 101;
    std::fprintf(file, "%s", commandLine.c_str());
    std::fclose(file);
    return 0;
  }
  return 102;
}
