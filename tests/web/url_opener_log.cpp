// A stand-in for the desktop's address opener, for the tests of OpenWebBrowser on every platform: appends
// "<argument count>|<first argument>" and a line break to the file named by URL_OPENER_LOG, then ends.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* log = std::getenv("URL_OPENER_LOG");
  if (log == nullptr) return 2;
  std::FILE* file = std::fopen(log, "ab");
  if (file == nullptr) return 3;
  std::fprintf(file, "%d|%s\n", argc - 1, argc > 1 ? argv[1] : "");
  return std::fclose(file) == 0 ? 0 : 4;
}
