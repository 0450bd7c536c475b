// The part creation operations against the Vexor stand-in, through the real COM link.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hostlink_fixture.h"
#include "hostlink/part_request_types.h"

namespace {

using namespace hostlink_test;

// One row per part-creating method of VXComUtils: the name used in its report, the server method
// that carries its request, the type define the new part must have, the text printed on failure,
// and a call with arguments the requests model accepts.
struct Operation {
  const char* name;
  const char* method;   // the server method that carries the request
  const char* define;   // the new part's type define
  const char* report;   // what a failure prints
  // Returns whatever id the operation gives back, which is empty or the host's answer when it
  // fails.
  std::function<std::string(VXComUtils&)> run;
};

// Both table-driven tests below use this list, so every operation is checked once for success and
// once for each kind of refusal.
std::vector<Operation> Operations() {
  return {
      {"CreateManifold", "createPart", "EWAPART_MANIFOLD", "Failed to create manifold.",
       [](VXComUtils& l) { return l.CreateManifold(1, 1, kAt, kAlongX, kUp, "Round"); }},
      {"CreateValve", "createPart", "EWAPART_ZONEVALVE", "Failed to create valve.",
       [](VXComUtils& l) {
         // The valve is connected to 1A3, a part that exists in the requests model.
         return l.CreateValve("hZoneValveType", "EWAPART_ZONEVALVE", "ZV1", "zvfam", "zvkey", kAt, kAlongX, kUp, "1A3");
       }},
      {"CreateRadiator", "createPart", "EWAPART_RADIATOR", "Failed to create radiator.",
       [](VXComUtils& l) {
         return l.CreateRadiator("hRadiatorType", "R1", "rfam", "rkey", 1, kAt, kAlongX, kUp, 1200, 600, 1450.0, 15, 1,
                                 2, true, true, "V1", "vfam", "vkey");
       }},
      {"CreateAirTerminalDevice", "createPart", "EWAPART_SUPPLY", "Failed to create air terminal device.",
       [](VXComUtils& l) {
         return l.CreateAirTerminalDevice("dSupplyType", "S1", "sfam", "skey", "EWAPART_SUPPLY", 1, kAt, kAlongX, kUp,
                                          55.0, 0, 50);
       }},
      {"CreateDuctDevice", "createPart", "EWAPART_SILENCER", "Failed to create duct device.",
       [](VXComUtils& l) {
         return l.CreateDuctDevice("dSilencerType", "EWAPART_SILENCER", "BRON9", "SIL-250-900", "SIL-250-900", kAt,
                                   kAlongX, kUp, "1A5");
       }},
      {"CreateConnectionStub", "createConnectionStub", "EWAPART_CONNECTIONSTUB", "Failed to create connection stub.",
       [](VXComUtils& l) {
         // A stub with a single end. The fields not set here keep their defaults.
         std::vector<StubConnection> ends(1);
         ends[0].position = kAt;
         ends[0].direction = kAlongX;
         ends[0].normal = kUp;
         ends[0].size = 249.9;
         return l.CreateConnectionStub("TerminalDevice", "1A3", 1, 1, "", 80, 0.5, 0, 0, 0, nullptr, nullptr, ends);
       }},
      {"CreatePipe", "createPart", "EWAPART_DUCT", "Failed to create pipe.",
       [](VXComUtils& l) {
         std::string end1, end2;
         // Taking a part id and a point, this overload connects end1 to 1A5 and places end2 at the
         // point, as the MakePipeEnds test below shows.
         VXComUtils::MakePipeEnds("1A5", AcGePoint3d{4000, 2500, 2700}, end1, end2);
         return l.CreatePipe(end1, end2, 1, 1, kUp, "1", 250, 1.5, true);
       }},
  };
}

TEST_F(PartRequests, EveryOperationCreatesItsPartInTheModel) {
  // All operations run against one model in turn, so later operations see the parts the earlier
  // ones created.
  for (const Operation& op : Operations()) {
    const std::string id = op.run(link);
    // ASSERT stops at the first operation that gives no id, since the reads that follow would
    // otherwise address an empty id.
    ASSERT_TRUE(IsPartId(id)) << op.name << " gave '" << id << "'; printed: " << printed.text();
    EXPECT_TRUE(InModel(id)) << op.name;
    EXPECT_EQ(Read(id, "/Part/Type/Define"), op.define) << op.name;
  }
  // The session flags print failed calls only, so an empty capture after all operations means that
  // no call and no operation reported a failure.
  EXPECT_EQ(printed.text(), "") << "no operation should have reported a failure";
}

TEST_F(PartRequests, CreatedPartsCarryWhatWasAsked) {
  const std::string valve =
      link.CreateValve("hZoneValveType", "EWAPART_ZONEVALVE", "ZV <1>", "zvfam", "zvkey", kAt, kAlongX, kUp, "1A3");
  // Positions are stored as three coordinates written with six decimals.
  EXPECT_EQ(Read(valve, "/Part/Position/WCS"), "4000.000000 3500.000000 2700.000000");
  EXPECT_EQ(Read(valve, "/Part/Connection[0]/ConnectedTo"), "1A3");
  EXPECT_EQ(Read(valve, "/Part/Usercode"), "ZV <1>");  // escaped on the way, whole in the model

  std::vector<StubConnection> ends(2);
  ends[0].size = 159.9;
  ends[1].size = 400.4;
  ends[1].height = 200.6;
  const std::string stub =
      link.CreateConnectionStub("Radiator", "", 1, 1, "", 200000, 0, 0, 0, 1500, nullptr, nullptr, ends);
  EXPECT_EQ(Read(stub, "/Part/Qv_Set/ls"), "99999.000000");
  // Sizes come back as whole numbers cut toward zero: 159.9 gives 159, and a height of 200.6 gives
  // 200.
  EXPECT_EQ(Read(stub, "/Part/Connections/Connection[0]/Diameter"), "159");
  EXPECT_EQ(Read(stub, "/Part/Connections/Connection[1]/Height"), "200");

  std::string end1, end2;
  // Here both ends carry a connection and a position: end1 goes to 1A5 and end2 to 2B0 at their
  // given points.
  VXComUtils::MakePipeEnds("1A5", AcGePoint3d{4000, 2500, 2700}, "2B0", AcGePoint3d{0, 5000, 2800}, end1, end2);
  // With a bend value of 0 and false, the request carries no Bend, so the count reads 0.
  const std::string pipe = link.CreatePipe(end1, end2, 1, 1, kUp, "1", 250, 0, false);
  EXPECT_EQ(Read(pipe, "/Part/Connection[0]/ConnectedTo"), "1A5");
  EXPECT_EQ(Read(pipe, "/Part/Connection[1]/Position/WCS"), "0.000000 5000.000000 2800.000000");
  EXPECT_EQ(Read(pipe, "Count(/Part/Bend)"), "0");
  EXPECT_EQ(printed.text(), "");
}

TEST_F(PartRequests, PipeBendFollowsTheHostVersion) {
  struct Case {
    int version;
    const char* element;
  };
  // The host version decides which coefficient element carries the bend of 1.5. Version 20091200
  // sends LDCoefficient, and version 20090299 sends RDCoefficient.
  for (const Case& c : {Case{20091200, "<LDCoefficient>1.500000</LDCoefficient>"},
                        Case{20090299, "<RDCoefficient>1.500000</RDCoefficient>"}}) {
    ASSERT_TRUE(faults::Set("vexor.getVersion:1+=" + std::to_string(c.version)));
    std::string end1, end2;
    // Two plain positions with no connections, so the pipe is accepted in both rounds and only the
    // request text differs.
    VXComUtils::MakePipeEnds(AcGePoint3d{0, 0, 0}, AcGePoint3d{1000, 0, 0}, end1, end2);
    EXPECT_TRUE(IsPartId(link.CreatePipe(end1, end2, 1, 1, kUp, "1", 160, 1.5, false)));
    // LastRequest gives the first argument of the most recent createPart call, which is the
    // request text.
    EXPECT_NE(LastRequest("createPart").find(c.element), std::string::npos) << LastRequest("createPart");
  }
}

// A refused request returns what the host answered with its nonzero result: "" or the id it gave.
TEST_F(PartRequests, AFailingServerCallIsReportedWithTheOperationsText) {
  for (const Operation& op : Operations()) {
    // Each operation is refused twice: once with an empty answer and once with the host returning
    // an id despite its nonzero result.
    for (const char* answer : {"", "1F7"}) {
      SCOPED_TRACE(std::string(op.name) + ", answer '" + answer + "'");
      // Clearing before each round means only this operation's server method is switched.
      faults::ClearAll();
      // The switch makes the server answer result 7 with the error text, plus the answer given
      // after "|".
      ASSERT_TRUE(faults::Set(std::string("vexor.") + op.method + ":1+=7:No licence for this part type|" + answer));
      printed.clear();
      // The part count taken now shows afterwards that the refused request added no part to the
      // model.
      const std::size_t partsBefore = vexor::CurrentModel().parts.size();

      // The operation returns exactly what the host answered, "" or "1F7", and never a fresh id.
      EXPECT_EQ(op.run(link), answer);
      EXPECT_EQ(vexor::CurrentModel().parts.size(), partsBefore);
      const std::string& out = printed.text();
      EXPECT_NE(out.find(std::string("Brondel Vexor plugin: ") + op.report), std::string::npos) << out;
      EXPECT_NE(out.find(std::string("VXComUtils::") + op.name), std::string::npos) << out;
      // The failing call printed its own log line first, with the server's error text.
      EXPECT_NE(out.find("No licence for this part type"), std::string::npos) << out;
      // The failing call's own log line, which names the server method, must come before the
      // operation's report.
      EXPECT_LT(out.find(op.method), out.find(op.report)) << out;
    }
  }
}

TEST_F(PartRequests, AFailedComCallIsReportedToo) {
  // Here the COM call fails rather than the server answering. The id is empty and the manifold
  // report is still printed.
  ASSERT_TRUE(faults::Set("vexor.createPart:1+=0x80010108"));
  EXPECT_EQ(link.CreateManifold(1, 1, kAt, kAlongX, kUp, "Round"), "");
  EXPECT_NE(printed.text().find("Failed to create manifold."), std::string::npos) << printed.text();
}

TEST_F(PartRequests, AnUnboundLinkCreatesNothingAndSaysSo) {
  // This link was never initialised, so it has no server; it still prints the same report as a
  // refused request.
  VXComUtils unbound;
  EXPECT_EQ(unbound.CreateManifold(1, 1, kAt, kAlongX, kUp, "Round"), "");
  EXPECT_NE(printed.text().find("Failed to create manifold."), std::string::npos) << printed.text();
}

TEST_F(PartRequests, ARequestTheHostRefusesCreatesNothing) {
  // A connection to a part that does not exist is refused by the host.
  EXPECT_EQ(link.CreateValve("hZoneValveType", "EWAPART_ZONEVALVE", "ZV1", "f", "k", kAt, kAlongX, kUp, "FFFF"), "");
  EXPECT_NE(printed.text().find("Failed to create valve."), std::string::npos) << printed.text();
  // The printed report includes the unknown id that the host named.
  EXPECT_NE(printed.text().find("FFFF"), std::string::npos) << printed.text();
}

TEST_F(PartRequests, PipeEndsThatAreNotMarkupAreRefusedByTheHost) {
  // end1 is an unclosed tag, so the host's parse error, "not well-formed", is printed after the
  // pipe report.
  EXPECT_EQ(link.CreatePipe("<ConnectedTo>1A5", "", 1, 1, kUp, "1", 250, 0, false), "");
  EXPECT_NE(printed.text().find("Failed to create pipe."), std::string::npos) << printed.text();
  EXPECT_NE(printed.text().find("not well-formed"), std::string::npos) << printed.text();
}

TEST(MakePipeEnds, EachVariantFillsBothEnds) {
  const AcGePoint3d p1{1, 2, 3}, p2{4, 5, 6};
  // Positions are written as Position/WCS with six decimals per coordinate.
  const std::string at1 = "<Position><WCS>1.000000 2.000000 3.000000</WCS></Position>";
  const std::string at2 = "<Position><WCS>4.000000 5.000000 6.000000</WCS></Position>";
  const std::string to1 = "<ConnectedTo>1A3</ConnectedTo>";
  // The "&" in part2's id is escaped to &amp; inside ConnectedTo.
  const std::string to2 = "<ConnectedTo>2B&amp;0</ConnectedTo>";
  const std::string part1 = "1A3", part2 = "2B&0";
  struct Case {
    std::function<void(std::string&, std::string&)> make;
    std::string end1, end2;
  };
  // Each case names the overload picked by its argument list and the expected texts. A part id
  // gives ConnectedTo, a point gives Position, and both on one end give ConnectedTo followed by
  // Position.
  const Case cases[] = {
      {[&](std::string& a, std::string& b) { VXComUtils::MakePipeEnds(p1, p2, a, b); }, at1, at2},
      {[&](std::string& a, std::string& b) { VXComUtils::MakePipeEnds(part1, p2, a, b); }, to1, at2},
      {[&](std::string& a, std::string& b) { VXComUtils::MakePipeEnds(part1, p1, p2, a, b); }, to1 + at1, at2},
      {[&](std::string& a, std::string& b) { VXComUtils::MakePipeEnds(part1, part2, a, b); }, to1, to2},
      {[&](std::string& a, std::string& b) { VXComUtils::MakePipeEnds(part1, p1, part2, p2, a, b); }, to1 + at1,
       to2 + at2},
      {[&](std::string& a, std::string& b) { VXComUtils::MakePipeEnds(part1, part2, p2, a, b); }, to1, to2 + at2},
  };
  for (const Case& c : cases) {
    // Both outputs are seeded so a case passes only if its overload replaces them rather than
    // appending.
    std::string end1 = "left over", end2 = "left over";
    c.make(end1, end2);
    EXPECT_EQ(end1, c.end1);
    EXPECT_EQ(end2, c.end2);
  }
}

}  // namespace
