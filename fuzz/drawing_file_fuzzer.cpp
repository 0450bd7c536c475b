// The CAD host stand-in's drawing file reader: a drawing file as anyone may have left it. A drawing that
// opens must save, and what was saved must open again: a designer's work never becomes a file the host
// refuses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cadhost/drawing.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::ScratchFolder() + "/input.dwg";
  const std::string saved = fuzz::ScratchFolder() + "/saved.dwg";
  if (!fuzz::WriteBytes(path, data, size)) std::abort();
  cadhost::NewDrawing();
  std::string error;
  if (cadhost::OpenDrawing(path, error)) {
    cadhost::DrawingSection("VexorModel");
    if (!cadhost::SaveDrawing(saved, error)) {
      std::fprintf(stderr, "an opened drawing does not save: %s\n", error.c_str());
      std::abort();
    }
    if (!cadhost::OpenDrawing(saved, error)) {
      std::fprintf(stderr, "a saved drawing does not open again: %s\n", error.c_str());
      std::abort();
    }
  } else if (error.empty()) {
    std::fprintf(stderr, "a refused drawing without a reason\n");
    std::abort();
  }
  return 0;
}
