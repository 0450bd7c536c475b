/*
 * Checks what support::PrintCaughtException prints for each kind of thrown value, capturing its
 * output with cadhost::PrintCapture. Report throws through a lambda and calls the printer inside
 * catch(...), as a step's catch-all block does. The expected text is a fixed prefix naming plugin,
 * file, line and function, then a blank and the message for strings and std::exception types, and
 * the prefix alone for other types.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "cadhost/control.h"
#include "support/caught_exception.h"
#include "xml/exception.h"

namespace {

// what() gives null here; the expected output is the prefix, a blank and no text.
struct NullWhat : std::exception {
  const char* what() const noexcept override { return nullptr; }
};

struct ComError {
  long hresult;
};

// Raises with `raise`, catches everything and reports it as a step's catch-all block does.
template <typename Raise>
std::string Report(Raise raise) {
  cadhost::PrintCapture capture;
  try {
    raise();
  } catch (...) {
    support::PrintCaughtException("BronSilencer", "plugin/bron_silencer", 120, "BronSilencer::Run");
  }
  return capture.text();
}

TEST(PrintCaughtException, EveryKind) {
  const std::string prefix = "\nBrondel Vexor plugin: BronSilencer plugin/bron_silencer(120):BronSilencer::Run";
  EXPECT_EQ(prefix + " ARX is not loaded.\n", Report([] { throw "ARX is not loaded."; }));
  char buffer[] = "mutable text";
  EXPECT_EQ(prefix + " mutable text\n", Report([&] { throw static_cast<char*>(buffer); }));
  EXPECT_EQ(prefix + " Can't find '/' in a parent path x\n",
            Report([] { throw std::string("Can't find '/' in a parent path x"); }));
  EXPECT_EQ(prefix + " bad size\n", Report([] { throw std::runtime_error("bad size"); }));
  EXPECT_EQ(prefix + " \n", Report([] { throw NullWhat(); }));
  EXPECT_EQ(prefix + " Text of element 'code' not found\n",
            Report([] { throw xml::Exception("Text of element 'code' not found"); }));
  EXPECT_EQ(prefix + "\n", Report([] { throw ComError{-2147467259L}; }));
  EXPECT_EQ(prefix + "\n", Report([] { throw 42; }));
}

TEST(PrintCaughtException, OutsideAHandlerItStillPrints) {
  cadhost::PrintCapture capture;
  // With no exception active, only the prefix and a newline are printed.
  support::PrintCaughtException("Lost", "a.cpp", 1, "F");
  EXPECT_EQ("\nBrondel Vexor plugin: Lost a.cpp(1):F\n", capture.text());
}

}  // namespace
