// A child for the process tests. Its one argument is a command line: "<any word> <action> [value]".
//   exit N        ends with code N
//   wait          waits until it is ended
//   write FILE    writes its argument count and its argument into FILE, then ends with 0
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  std::istringstream line(argv[1]);
  std::string word, action, value;
  line >> word >> action;
  std::getline(line >> std::ws, value);
  if (action == "exit") return std::atoi(value.c_str());
  if (action == "wait") {
    for (;;) pause();
  }
  if (action == "write") {
    std::FILE* file = std::fopen(value.c_str(), "w");
    if (file == nullptr) return 101;
    std::fprintf(file, "%d\n%s", argc, argv[1]);
    std::fclose(file);
    return 0;
  }
  return 102;
}
