// The configurator's base address setting and the page and export addresses built on it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "workflow/configurator_address.h"
#include "xml/document.h"
#include "xml/element.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Sets a variable of this process as the system holds it (an empty value stays set, empty); null removes it.
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
  ::SetEnvironmentVariableA(name, value);
#else
  // On POSIX a null value unsets the variable, and setenv with overwrite 1 replaces any earlier
  // value, so each case sees only its own value and an empty string stays a set, empty variable.
  if (value == nullptr) unsetenv(name);
  else setenv(name, value, 1);
#endif
}

// A fixed session identifier of 32 hexadecimal digits, placed after "vxsid=" in every expected
// page address.
const std::string kSession = "0123456789abcdef0123456789abcdef";

// The duct element as duct selection leaves it, from an attribute list written as XML.
std::string PageFor(const std::string& ductXml) {
  xml::Document document;
  document.Parse(ductXml);
  // The base is given without a trailing slash; the expected page address is this base followed by
  // "?action=ljudprog&vxsid=", the session and the duct's query.
  return BuildConfiguratorPageAddress("http://cfg.example/vexor", kSession, document.FirstChildElement("duct"));
}

// The keys always come as diameter, width, height, airflow, whatever the element's order, and an
// absent attribute leaves its key out. Values pass as written: "-0.5e3" is not turned into -500.
TEST(ConfiguratorPageAddress, DuctValuesInTheirFixedOrder) {
  struct Case {
    const char* duct;
    const char* query;
  };
  const Case cases[] = {
      {R"(<duct diameter_mm="315" airflow_ls="150.5"/>)", "&diameter=315&airflow=150.5"},
      // Attribute order in the element does not matter: width, height, airflow; no diameter.
      {R"(<duct airflow_ls="420" height_mm="300" width_mm="600"/>)", "&width=600&height=300&airflow=420"},
      {R"(<duct width_mm="600" height_mm="300"/>)", "&width=600&height=300"},
      {R"(<duct shape="round"/>)", ""},
      {R"(<duct diameter_mm="-0.5e3"/>)", "&diameter=-0.5e3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ("http://cfg.example/vexor?action=ljudprog&vxsid=" + kSession + c.query, PageFor(c.duct)) << c.duct;
  }
}

// The XML reader turns "&amp;" into '&' before the address is built. Each byte that is not plain
// is then percent-encoded: '&' as %26, '=' as %3D, '#' as %23, a blank as %20, '+' as %2B, '%' as
// %25, and non-ASCII bytes one by one. So "315&vxsid=other" stays inside diameter and cannot add a
// second vxsid.
TEST(ConfiguratorPageAddress, TextsThatAreNotNumbersCannotAddOrChangeAKey) {
  struct Case {
    const char* duct;
    const char* query;
  };
  const Case cases[] = {
      {R"(<duct diameter_mm="315&amp;vxsid=other"/>)", "&diameter=315%26vxsid%3Dother"},
      {R"(<duct width_mm="600#top" height_mm="3 00"/>)", "&width=600%23top&height=3%2000"},
      {"<duct airflow_ls=\"1+1%\"/>", "&airflow=1%2B1%25"},
      {"<duct diameter_mm=\"\xC3\x98 315\"/>", "&diameter=%C3%98%20315"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ("http://cfg.example/vexor?action=ljudprog&vxsid=" + kSession + c.query, PageFor(c.duct)) << c.duct;
  }
}

TEST(ConfiguratorPageAddress, ExportAddress) {
  // The export address is the base plus "/export/", the session and ".xml", with scheme and port
  // kept.
  EXPECT_EQ("https://cfg.example:8443/vexor/export/" + kSession + ".xml",
            BuildExportAddress("https://cfg.example:8443/vexor", kSession));
}

// TearDown removes the variable so no later test inherits a value; Read sets it and reads the
// setting back in one step.
class ConfiguratorSetting : public ::testing::Test {
 protected:
  void TearDown() override { SetVariable(kConfiguratorAddressVariable, nullptr); }
  static bool Read(const char* value, std::string* address, std::string* problem) {
    SetVariable(kConfiguratorAddressVariable, value);
    return GetConfiguratorBaseAddress(address, problem);
  }
};

TEST_F(ConfiguratorSetting, AcceptedValuesAndTheDefault) {
  struct Case {
    const char* value;  // null: the variable is not set
    const char* address;
  };
  const Case cases[] = {
      {nullptr, "http://127.0.0.1:8790/vexor"},
      {"http://127.0.0.1:40123/vexor", "http://127.0.0.1:40123/vexor"},
      {"HTTPS://configurator.example.com/vexor/", "HTTPS://configurator.example.com/vexor"},
      {"http://[::1]:8790/vexor", "http://[::1]:8790/vexor"},
  };
  for (const Case& c : cases) {
    std::string address, problem;
    EXPECT_TRUE(Read(c.value, &address, &problem)) << (c.value ? c.value : "(unset)") << ": " << problem;
    EXPECT_EQ(c.address, address);
  }
}

// Refused values include an empty one, schemes other than http and https, a missing scheme or
// host, a query, a fragment, a blank, a line end and a double quote.
TEST_F(ConfiguratorSetting, RefusedValuesAreNamedInTheMessage) {
  const char* values[] = {"",
                          "ftp://example.com/vexor",
                          "file:///etc/passwd",
                          "javascript:alert(1)",
                          "127.0.0.1:8790/vexor",
                          "http:///vexor",
                          "http://",
                          "http://example.com/vexor?action=other",
                          "http://example.com/vexor#x",
                          "http://example.com/ve xor",
                          "http://example.com/vexor\n",
                          // would end the quoted page address on the browser's command line
                          "http://example.com/vexor\"/other"};
  for (const char* value : values) {
    std::string address = "unchanged", problem;
    EXPECT_FALSE(Read(value, &address, &problem)) << value;
    // A refused value must leave the caller's address as it was, so the test fills the address
    // with "unchanged" beforehand.
    EXPECT_EQ("unchanged", address);
    // The message quotes the value in double quotes and names the variable, so the user can see
    // which setting to correct.
    EXPECT_NE(std::string::npos, problem.find(std::string("\"") + value + "\"")) << problem;
    EXPECT_NE(std::string::npos, problem.find(kConfiguratorAddressVariable)) << problem;
  }
}

}  // namespace
