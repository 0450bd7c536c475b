// The check of outside documents: levels counted as the parser reads them, and the wrapper's refusal of
// documents too deep or too large, before the parser sees them.
#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "test_common/temp_folder.h"
#include "xml/document.h"
#include "xml/document_limits.h"

namespace {

std::string Nested(std::size_t levels, const std::string& inner = "") {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += "<a>";
  text += inner;
  for (std::size_t i = 0; i < levels; ++i) text += "</a>";
  return text;
}

// The deepest element level of a tree the parser built.
std::size_t TreeDepth(const TiXmlNode* node) {
  std::size_t deepest = 0;
  for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
    deepest = std::max(deepest, 1 + TreeDepth(child));
  return deepest;
}

// The smallest limit the check lets the text pass with.
std::size_t CountedDepth(const std::string& text, bool utf8 = false) {
  for (std::size_t limit = 0; limit < 64; ++limit)
    if (xml::DocumentShapeProblem(text, utf8, limit).empty()) return limit;
  return 64;
}

TEST(DocumentLimits, LevelsAreCountedAsTheParserReadsThem) {
  const struct {
    const char* name;
    std::string text;
    std::size_t depth;
  } cases[] = {
      {"plain", "<?xml version=\"1.0\"?><r><a><b/></a><a>t</a></r>", 3},
      {"empty elements", "<r><a/><a x=\"1\"/></r>", 2},
      {"'>' and \"/>\" in attribute values", "<r a=\"x > y\" b='/>'><c d=\"</r>\"/><e f='<g>'>1</e></r>", 2},
      {"comment", "<r><!-- <a><b><c> --></r>", 1},
      {"CDATA", "<r><![CDATA[<a><b><c>]]></r>", 1},
      {"processing instruction and doctype", "<!DOCTYPE r><r><?pi <a ?><x/></r>", 2},
      {"declaration with '>' in a value", "<?xml version=\"1>0\" encoding='a>b'?><r><a/></r>", 2},
      {"text with '>' and entities", "<r>a &gt; b &lt;c&gt; &#65; &#x41;</r>", 1},
      {"two roots", "<r><a/></r><s><a><b/></a></s>", 3},
      {"declaration with markup in a quoted value", "<?xml version='><b x=\"' ?><r><a/></r>", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiXmlDocument parsed;
    parsed.Parse(c.text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    ASSERT_FALSE(parsed.Error()) << parsed.ErrorDesc();
    EXPECT_EQ(TreeDepth(&parsed), c.depth) << "the case itself";
    EXPECT_EQ(CountedDepth(c.text), c.depth);
  }
}

// Random documents of tricky pieces, as the product hands them to the parser: only texts the check accepts,
// each from a heap buffer of exactly its size, so that a read past the end inside the parser is caught by the
// sanitizers. Wherever the parser reads one without error, the check counted at least as many levels as the
// parser built (fewer would let a document through that is deeper than allowed).
TEST(DocumentLimits, NeverCountsFewerLevelsThanTheParserBuilds) {
  const char* pieces[] = {"<a>", "</a>", "<a/>", "<a x='>'>", "<a y=\"/>\">", "<!--", "-->", "<![CDATA[", "]]>",
                          "<?pi", "?>", "<!D", ">", "\"", "'", "=", " ", "&#x41;", "&#x", "&#", ";", "x", "#",
                          "\xC3", "\xA4", "<?xml version='1.0'?>", "<?xml encoding=\"UTF-8\"?>", "t", "<", "/"};
  constexpr std::size_t kNoDepthLimit = 64;  // deeper than any text made here
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  int accepted = 0;
  int parsed = 0;
  for (int round = 0; round < 30000; ++round) {
    std::string text;
    const unsigned count = 1 + next() % 24;
    for (unsigned i = 0; i < count; ++i) text += pieces[next() % (sizeof pieces / sizeof *pieces)];
    for (const bool utf8 : {false, true}) {
      if (!xml::DocumentShapeProblem(text, utf8, kNoDepthLimit).empty()) continue;  // never reaches the parser
      ++accepted;
      const std::unique_ptr<char[]> exact(new char[text.size() + 1]);
      std::memcpy(exact.get(), text.c_str(), text.size() + 1);
      TiXmlDocument document;
      document.Parse(exact.get(), nullptr, utf8 ? TIXML_ENCODING_UTF8 : TIXML_DEFAULT_ENCODING);
      if (document.Error()) continue;
      ++parsed;
      ASSERT_GE(CountedDepth(text, utf8), TreeDepth(&document)) << (utf8 ? "UTF-8: " : "") << text;
    }
  }
  EXPECT_GT(accepted, 1000) << "too few documents the check accepted to tell anything";
  EXPECT_GT(parsed, 1000) << "too few documents the parser read to tell anything";
}

// Text the parser reads past in ways no XML reader does is refused: the count could not be trusted.
TEST(DocumentLimits, TextTheParserWouldMisreadIsRefused) {
  const struct {
    const char* name;
    std::string text;
    bool utf8;
    const char* problem;  // "" when accepted
  } cases[] = {
      {"a reference hiding a start tag", "<r>&#x<b c=\"x1;<a><a></a></a>\"/></r>", false,
       "malformed character reference (row 1, column 4)"},
      {"a decimal reference hiding one", "<r>&#<b c='#1;'/></r>", false, "malformed character reference"},
      {"a lead byte swallowing a quote", "<r a=\"\xC3\" b='\"><a></a>'></r>", true, "broken UTF-8 sequence"},
      {"a lead byte at the end", "<r/>\xE2\x82", true, "broken UTF-8 sequence"},
      {"UTF-8 by declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>Fu\xDF</r>", false,
       "broken UTF-8 sequence (row 2, column 6)"},
      {"UTF-8 by byte order mark", "\xEF\xBB\xBF<r>Fu\xDF</r>", false, "broken UTF-8 sequence"},
      {"Windows-1252 declared", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>Fu\xDF</r>", false, ""},
      {"valid UTF-8", "<r>Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC</r>", true, ""},
      {"a zero byte ends the text", std::string("<r/>\0\xC3", 6), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string problem = xml::DocumentShapeProblem(c.text, c.utf8);
    if (*c.problem == '\0') EXPECT_EQ(problem, "");
    else EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

TEST(DocumentLimits, DeepAndHugeDocumentsAreRefusedByTheWrapper) {
  test_common::TempFolder folder;
  const struct {
    const char* name;
    std::string text;
    const char* problem;
  } cases[] = {
      {"40,000 levels", Nested(40000), "the document is nested deeper than 256 elements (row 1, column 769)"},
      {"257 levels", Nested(257), "nested deeper than 256 elements"},
      {"deep inside a long document", "<r>\n" + std::string(5000, ' ') + "\n" + Nested(300) + "</r>",
       "nested deeper than 256 elements (row 3, column 766)"},
      {"one byte over 32 MiB", "<r>" + std::string(xml::kMaxDocumentBytes - 6, 'x') + "</r>",
       "the document is larger than 32 MiB (33554433 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    xml::Document document;
    document.Parse("<old/>");
    try {
      document.Parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const xml::Exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Can not parse XML text: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
    EXPECT_TRUE(document.FirstChildElement(false).IsNull()) << "left empty, as for any bad document";

    const std::string path = folder.File("output.xml");
    test_common::WriteFile(path, c.text);
    try {
      document.LoadFile(path);
      ADD_FAILURE() << "accepted";
    } catch (const xml::Exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Can not load XML file '" + path + "': ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
  // At the limits: read.
  xml::Document document;
  document.Parse(Nested(256));
  EXPECT_EQ(document.FirstChildElement().Value(), "a");
  const std::string path = folder.File("largest.xml");
  test_common::WriteFile(path, "<r>" + std::string(xml::kMaxDocumentBytes - 7, 'x') + "</r>");
  document.LoadFile(path);
  EXPECT_EQ(document.FirstChildElement().GetText().size(), xml::kMaxDocumentBytes - 7);
}

TEST(DocumentLimits, LoadFileReadsLineEndsAsTheParserDid) {
  test_common::TempFolder folder;
  const std::string path = folder.File("crlf.xml");
  test_common::WriteFile(path, "<r>\r\n<a x=\"1\r\n2\">one\rtwo</a>\r\n</r>\r\n");
  xml::Document document;
  document.LoadFile(path);
  const xml::Element a = document.FirstChildElement().FirstChildElement("a");
  EXPECT_EQ(a.GetText(), "one two");
  EXPECT_EQ(a.GetAttribute("x"), "1\n2");
}

}  // namespace
