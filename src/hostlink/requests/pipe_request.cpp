// Ducts between two ends, each end a part to connect to, a point, or both.
#include "hostlink/requests/part_request_documents.h"
#include "hostlink/requests/part_request_frame.h"
#include "support/caught_exception.h"
#include "hostlink/vx_com_utils.h"

namespace {
// Printed by CreatePipe when building or sending the request throws.
const char* const kPipeFailed = "Failed to create pipe.";

// Each end is built independently. A null part pointer leaves out ConnectedTo, and a null position
// leaves out Position, so an end given neither would be empty.
void SetEnds(std::string& connection1, std::string& connection2, const std::string* part1,
             const acad::AcGePoint3d* position1, const std::string* part2, const acad::AcGePoint3d* position2) {
  connection1 = PipeEndText(part1 ? part1->c_str() : nullptr, position1);
  connection2 = PipeEndText(part2 ? part2->c_str() : nullptr, position2);
}
}  // namespace

// Both ends are free points not connected to any part.
void VXComUtils::MakePipeEnds(const acad::AcGePoint3d& position1, const acad::AcGePoint3d& position2,
                              std::string& connection1, std::string& connection2) {
  SetEnds(connection1, connection2, nullptr, &position1, nullptr, &position2);
}

// The first end connects to part1 without a point; the second is a free point.
void VXComUtils::MakePipeEnds(const std::string& part1, const acad::AcGePoint3d& position2,
                              std::string& connection1, std::string& connection2) {
  SetEnds(connection1, connection2, &part1, nullptr, nullptr, &position2);
}

// The first end names both part1 and a point on it; the second end is a free point.
void VXComUtils::MakePipeEnds(const std::string& part1, const acad::AcGePoint3d& position1,
                              const acad::AcGePoint3d& position2, std::string& connection1,
                              std::string& connection2) {
  SetEnds(connection1, connection2, &part1, &position1, nullptr, &position2);
}

// Both ends connect to parts, and neither end has a point.
void VXComUtils::MakePipeEnds(const std::string& part1, const std::string& part2, std::string& connection1,
                              std::string& connection2) {
  SetEnds(connection1, connection2, &part1, nullptr, &part2, nullptr);
}

// Both ends carry a part and a point.
void VXComUtils::MakePipeEnds(const std::string& part1, const acad::AcGePoint3d& position1,
                              const std::string& part2, const acad::AcGePoint3d& position2,
                              std::string& connection1, std::string& connection2) {
  SetEnds(connection1, connection2, &part1, &position1, &part2, &position2);
}

// The first end is part1 without a point; the second end names part2 and a point.
void VXComUtils::MakePipeEnds(const std::string& part1, const std::string& part2,
                              const acad::AcGePoint3d& position2, std::string& connection1,
                              std::string& connection2) {
  SetEnds(connection1, connection2, &part1, nullptr, &part2, &position2);
}

// The connection strings are expected to come from MakePipeEnds and are embedded unchanged. The
// host version is read on each call to choose the bend coefficient tag. The result is the new id
// or the host's failure answer.
std::string VXComUtils::CreatePipe(const std::string& connection1, const std::string& connection2, int systemId,
                                   int systemTypeId, const acad::AcGeVector3d& normal, const char* seriesId,
                                   double diameter, double bendCoefficient, bool locked) {
  std::string newPartId;
  try {
    CreatePartOrRaise(server.get(),
                      PipeRequest(connection1.c_str(), connection2.c_str(), systemId, systemTypeId, normal, seriesId,
                                  diameter, bendCoefficient, locked, GetVexorVersion()),
                      newPartId);
  } catch (...) {
    support::PrintCaughtException(kPipeFailed, __FILE__, __LINE__, "VXComUtils::CreatePipe");
  }
  return newPartId;
}
