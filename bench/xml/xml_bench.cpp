// What the check of an outside document costs next to parsing it, and what parsing costs at the deepest
// level the check lets through next to a flat document of the same size.
#include <tinyxml.h>

#include <benchmark/benchmark.h>

#include <string>

#include "xml/document_limits.h"

namespace {

// About `bytes` of export-like text, its repeated elements `depth` levels down.
std::string Document(std::size_t bytes, int depth) {
  std::string open, close;
  for (int i = 1; i < depth; ++i) {
    open += "<level n=\"" + std::to_string(i) + "\">";
    close = "</level>" + close;
  }
  std::string text = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<VexorExport>" + open;
  const std::string device =
      "<device type=\"silencer\"><ID>BSR-315-600</ID><name>Rund &amp; leise</name><!-- c --><![CDATA[<b>]]>"
      "<value unit=\"mm\" note='a > b'>315</value></device>\n";
  while (text.size() + device.size() + close.size() < bytes) text += device;
  return text + close + "</VexorExport>\n";
}

void Check(benchmark::State& state) {
  const std::string text = Document(static_cast<std::size_t>(state.range(0)), 2);
  for (auto _ : state) benchmark::DoNotOptimize(xml::DocumentShapeProblem(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void Parse(benchmark::State& state) {
  const std::string text = Document(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    benchmark::DoNotOptimize(document.Error());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(Check)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
// Flat (2 levels) and at the deepest level the check lets through.
BENCHMARK(Parse)->Args({1 << 20, 2})->Args({1 << 20, 255})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
