/*
 * Tests for the xml wrapper: parsing text into a Document, finding child elements, attributes and
 * texts, and the exceptions raised when a required part is missing. They also cover building and
 * editing trees, copying subtrees across documents, element lifetime after the parent goes out of
 * scope, and saving and reloading a file. Error checks compare exception descriptions as strings
 * through a shared helper.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>
#include <string>

#include "xml/document.h"

namespace {

// Shared input: a versioned root whose four child elements, in order, are device, message, device
// and a self-closing empty element with no text.
constexpr char kExport[] =
    "<?xml version=\"1.0\"?>\n"
    "<BrondelExport version=\"2\">\n"
    "  <device type=\"silencer\"><code>SIL-100</code><name>Gr\xC3\xB6\xC3\x9F" "e</name></device>\n"
    "  <message>first</message>\n"
    "  <device type=\"silencer\"><code>SIL-200</code></device>\n"
    "  <empty/>\n"
    "</BrondelExport>\n";

// Runs the action and returns the description of any xml::Exception it throws, or a fixed marker
// when nothing is thrown. Other exception types pass through.
std::string DescriptionOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const xml::Exception& e) {
    return e.description();
  }
  return "(nothing raised)";
}

TEST(Xml, ReadsElementsAttributesAndTexts) {
  xml::Document document;
  document.Parse(kExport);
  xml::Element root = document.FirstChildElement();
  EXPECT_EQ("BrondelExport", root.Value());
  EXPECT_EQ("2", root.GetAttribute("version"));
  EXPECT_EQ("", root.GetAttribute("missing"));
  xml::Element device = root.FirstChildElement("device");
  EXPECT_EQ("SIL-100", device.FirstChildElement("code").GetText());
  EXPECT_EQ("Gr\xC3\xB6\xC3\x9F" "e", device.FirstChildElement("name").GetText());  // bytes as delivered
  EXPECT_EQ("SIL-200", device.NextSiblingElement("device").FirstChildElement("code").GetText());

  std::vector<std::string> names;
  for (const xml::Element& child : root.ChildElements()) names.push_back(child.Value());
  EXPECT_EQ((std::vector<std::string>{"device", "message", "device", "empty"}), names);
  EXPECT_EQ(2u, root.ChildElements("device").size());
  // With false as the second argument, a failed lookup returns a null element instead of raising,
  // unlike the default shown in the next test.
  EXPECT_TRUE(root.FirstChildElement("none", false).IsNull());
  // GetText(false) gives an empty string for an element without text, where GetText() raises.
  EXPECT_EQ("", root.FirstChildElement("empty").GetText(false));
}

TEST(Xml, MissingPartsRaiseWithWhatIsMissing) {
  xml::Document document;
  document.Parse(kExport);
  xml::Element root = document.FirstChildElement();
  // Each case pairs an action with the exact description its exception must carry.
  struct Case {
    std::function<void()> action;
    std::string description;
  } cases[] = {
      {[&] { root.FirstChildElement("DdqFileUrl"); }, "Child element 'DdqFileUrl' of element 'BrondelExport' not found"},
      {[&] { root.FirstChildElement("empty").GetText(); }, "Text of element 'empty' not found"},
      {[&] { root.FirstChildElement("empty").FirstChildElement(); }, "Element 'empty' has no child element"},
      {[&] { root.GetRequiredAttribute("units"); }, "Attribute 'units' of element 'BrondelExport' not found"},
      {[&] { xml::Document().FirstChildElement("BrondelVexor"); }, "Element 'BrondelVexor' not found in the XML document"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.description, DescriptionOf(c.action));
}

TEST(Xml, BadDocumentsRaiseAndLeaveTheDocumentEmpty) {
  xml::Document document;
  document.Parse(kExport);
  // The text closes a before b, so parsing fails; the description begins with a fixed prefix and
  // reports row 1.
  const std::string parse = DescriptionOf([&] { document.Parse("<a><b></a>"); });
  EXPECT_EQ(0u, parse.find("Can not parse XML text: ")) << parse;
  EXPECT_NE(std::string::npos, parse.find("row 1")) << parse;
  // The failed parse also drops the content from the earlier successful parse.
  EXPECT_TRUE(document.FirstChildElement(false).IsNull());
  const std::string load = DescriptionOf([&] { document.LoadFile("/nonexistent/output.xml"); });
  EXPECT_EQ(0u, load.find("Can not load XML file '/nonexistent/output.xml': ")) << load;
}

TEST(Xml, BuildsCopiesReplacesAndRemoves) {
  xml::Document session;
  xml::Element root = session.InsertEndChild(xml::Element("BrondelVexor"));
  xml::Element duct("duct");
  duct.SetAttribute("shape", "round");
  duct.SetText("D200");
  root.InsertEndChild(duct);
  // Print indents each nesting level by four spaces and ends with a newline.
  EXPECT_EQ("<BrondelVexor>\n    <duct shape=\"round\">D200</duct>\n</BrondelVexor>\n", session.Print());

  xml::Document exported;
  exported.Parse(kExport);
  // The export's root replaces the session's root by a deep copy that outlives the export document.
  root = session.ReplaceChild(root, exported.FirstChildElement());
  // Clearing the export leaves the session intact, which shows that the replacement was a copy.
  exported.Clear();
  EXPECT_EQ("BrondelExport", session.FirstChildElement().Value());
  xml::Element device = root.FirstChildElement("device");
  // The clone is taken before the edits, so putting it in place of empty adds a third device at
  // the end: SIL-100, SIL-200, SIL-100.
  xml::Element copy = device.Clone();
  root.RemoveChild(root.FirstChildElement("message"));
  root.ReplaceChild(root.FirstChildElement("empty"), copy);
  std::vector<std::string> codes;
  for (const xml::Element& d : root.ChildElements("device")) codes.push_back(d.FirstChildElement("code").GetText());
  EXPECT_EQ((std::vector<std::string>{"SIL-100", "SIL-200", "SIL-100"}), codes);
  // Node() of a null element is nullptr, which confirms the removed message is gone from the
  // session tree.
  EXPECT_EQ(nullptr, session.FirstChildElement().FirstChildElement("message", false).Node());

  // Removing an element that is not a child raises an exception that names both elements.
  const std::string stranger = DescriptionOf([&] { root.RemoveChild(xml::Element("lonely")); });
  EXPECT_EQ("Element 'lonely' is not a child of 'BrondelExport'", stranger);
}

TEST(Xml, DetachedElementsKeepTheirTreeAlive) {
  xml::Element child;
  {
    xml::Element parent("parent");
    // The returned child keeps its tree alive after parent leaves scope, so the later edit still
    // works.
    child = parent.InsertEndChild(xml::Element("child"));
  }
  child.SetText("still here");
  EXPECT_EQ("still here", child.GetText());
}

TEST(Xml, FileRoundTrip) {
  // The file is removed at the end; matching Print output shows that saving and loading keep the
  // content.
  const std::string path = std::string(BRONDEL_BINARY_DIR) + "/tests/xml_round_trip.xml";
  xml::Document document;
  document.Parse(kExport);
  document.SaveFile(path);
  xml::Document loaded;
  loaded.LoadFile(path);
  EXPECT_EQ(document.Print(), loaded.Print());
  std::remove(path.c_str());
}

}  // namespace
