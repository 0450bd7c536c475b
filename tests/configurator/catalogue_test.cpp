// The configurator's catalogue, its pressure-drop arithmetic and the export's encoding, in-process.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "configurator/catalogue.h"
#include "configurator/export_document.h"
#include "configurator/text_codec.h"
#include "xml/document.h"
#include "test_common/paths.h"
#include "test_common/temp_folder.h"

namespace {

using namespace configurator;

// The sample catalogue is parsed on first use and then reused by every test in this file.
const Catalogue& Sample() {
  static const Catalogue catalogue = LoadCatalogue(test_common::SamplePath("catalogue.xml"));
  return catalogue;
}

TEST(ConfiguratorCatalogue, SampleHoldsRoundAndRectangularSilencersOfBothCurveKinds) {
  // Each silencer is counted by shape and by curve kind, with Fnc 10 counted as one-point and any
  // other value as measured; all four counts must be non-zero so the sample exercises both shapes
  // and both kinds.
  int round = 0, rectangular = 0, onePoint = 0, measured = 0;
  for (const Silencer& s : Sample().silencers) {
    (s.shape == kShapeRound ? round : rectangular)++;
    (s.fnc == 10 ? onePoint : measured)++;
    EXPECT_TRUE(s.attenuation.has_value()) << s.id;
  }
  EXPECT_GT(round, 0);
  EXPECT_GT(rectangular, 0);
  EXPECT_GT(onePoint, 0);
  EXPECT_GT(measured, 0);
}

TEST(ConfiguratorCatalogue, PressureDropFollowsTheSquareLawAndPassesThroughMeasuredPoints) {
  const Silencer* onePoint = Sample().Find("BSR-315-600");
  ASSERT_NE(onePoint, nullptr);
  // With a single point the drop follows the square of airflow: doubling qv gives four times dp,
  // and halving it gives a quarter.
  const CurvePoint ref = onePoint->dpPoints.at(0);
  EXPECT_NEAR(PressureDropAt(*onePoint, ref.qv), ref.dp, 1e-9);
  EXPECT_NEAR(PressureDropAt(*onePoint, 2 * ref.qv), 4 * ref.dp, 1e-9);
  EXPECT_NEAR(PressureDropAt(*onePoint, ref.qv / 2), ref.dp / 4, 1e-9);

  const Silencer* measured = Sample().Find("BSQ-500x300-1000");
  ASSERT_NE(measured, nullptr);
  ASSERT_GE(measured->dpPoints.size(), 2u);
  // A measured curve must reproduce each stored point; halfway between the first two points the
  // drop must lie strictly between theirs, which relies on the sample's first two drops rising.
  for (const CurvePoint& p : measured->dpPoints) EXPECT_NEAR(PressureDropAt(*measured, p.qv), p.dp, 1e-6);
  const CurvePoint a = measured->dpPoints[0], b = measured->dpPoints[1];
  const double between = PressureDropAt(*measured, (a.qv + b.qv) / 2);
  EXPECT_GT(between, a.dp);
  EXPECT_LT(between, b.dp);
}

// A duct fits only with the same shape and the exact nominal size: 315 fits BSR-315-600 but 316
// does not, and a 500x400 duct refuses the 500x300 silencer.
TEST(ConfiguratorCatalogue, DuctsFitByShapeAndNominalSize) {
  Duct round;
  round.diameter = 315;
  Duct rect;
  rect.shape = kShapeRectangular;
  rect.width = 500;
  rect.height = 300;
  const Silencer& r315 = *Sample().Find("BSR-315-600");
  const Silencer& q500 = *Sample().Find("BSQ-500x300-1000");
  EXPECT_TRUE(Fits(r315, round));
  EXPECT_FALSE(Fits(q500, round));
  EXPECT_TRUE(Fits(q500, rect));
  rect.height = 400;
  EXPECT_FALSE(Fits(q500, rect));
  round.diameter = 316;
  EXPECT_FALSE(Fits(r315, round));
}

TEST(ConfiguratorCatalogue, FaultyCataloguesAreRefusedNamingTheProblem) {
  // A minimal one-point silencer that loads; each faulty case below changes or removes one part of
  // it, so the error must name that part.
  const std::string good =
      "<ID>X-1</ID><ProductCodeALL>X 1</ProductCodeALL><DescriptionGBR>x</DescriptionGBR><QModelID>q</QModelID>"
      "<AirDeviceDimData><Fnc>10</Fnc><D1>100</D1><D2>0</D2><Qvmin>1</Qvmin><Qvmax>9</Qvmax><Dpmin>1</Dpmin>"
      "<Dpmax>9</Dpmax></AirDeviceDimData><DpCurve><Qv>5</Qv><Dp>3</Dp></DpCurve><Shape>0</Shape>";
  struct Case {
    std::string text;
    std::string expected;
  };
  // Without erases the first occurrence of part from its own copy of text.
  auto Without = [](std::string text, const std::string& part) { return text.erase(text.find(part), part.size()); };
  auto wrap = [](const std::string& silencers) { return "<catalogue>" + silencers + "</catalogue>"; };
  // Each case pairs a faulty document with a word the error must contain: a cut-off document, a
  // wrong root, an empty list, a duplicate ID, a missing ID, Fnc 30, a one-point silencer without
  // its curve, and a non-numeric D1.
  const Case cases[] = {
      {"<catalogue><silencer>", "line"},
      {"<products/>", "root element"},
      {wrap(""), "no silencers"},
      {wrap("<silencer>" + good + "</silencer><silencer>" + good + "</silencer>"), "listed twice"},
      {wrap("<silencer><ProductCodeALL>x</ProductCodeALL></silencer>"), "\"ID\""},
      {wrap("<silencer>" + std::string(good).replace(good.find("<Fnc>10"), 7, "<Fnc>30") + "</silencer>"), "Fnc"},
      {wrap("<silencer>" + Without(good, "<DpCurve><Qv>5</Qv><Dp>3</Dp></DpCurve>") + "</silencer>"), "DpCurve"},
      {wrap("<silencer>" + std::string(good).replace(good.find("<D1>100"), 7, "<D1>abc") + "</silencer>"), "D1"},
  };
  test_common::TempFolder folder;
  const std::string path = folder.File("catalogue.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Every case overwrites the same file; the temporary stream is flushed and closed at the end
    // of this statement, before LoadCatalogue reads the file.
    std::ofstream(path) << c.text;
    try {
      LoadCatalogue(path);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      // The message must name the file as well as the problem, so the refused catalogue can be
      // told apart.
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(ConfiguratorExport, TextsAreWindows1252AndEscaped) {
  // Characters that Windows-1252 holds become their single byte; a character it lacks becomes '?',
  // and so does a UTF-8 sequence cut off at the end.
  EXPECT_EQ(Utf8ToWindows1252("Ø 315 \xE2\x82\xAC \xE4\xB8\xAD"), "\xD8 315 \x80 ?");
  EXPECT_EQ(Utf8ToWindows1252("bad \xC3"), "bad ?");

  ExportRequest request;
  request.devices = {Sample().Find("BSQ-500x300-1000")};
  request.ddqUrl = "http://127.0.0.1:1/d?vxsid=a&b";
  request.qpdUrl = "http://127.0.0.1:1/q";
  // The warning and the URL carry < and &, which the export must escape so that parsing gives back
  // the same text.
  request.faults = {Fault{FaultKind::kWarning, "Airflow < range & more", FaultTarget::kExport}};
  xml::Document doc;
  doc.Parse(BuildExport(request));
  const xml::Element root = doc.FirstChildElement();
  EXPECT_EQ(root.FirstChildElement("warning").GetText(), "Airflow < range & more");
  EXPECT_EQ(root.FirstChildElement("DdqFileUrl").GetText(), "http://127.0.0.1:1/d?vxsid=a&b");
  const std::string swedish = root.FirstChildElement("device").FirstChildElement("DescriptionSWE").GetText();
  EXPECT_NE(swedish.find("Rektangul\xE4r"), std::string::npos);  // 'ä' as the one byte of Windows-1252
}

}  // namespace
