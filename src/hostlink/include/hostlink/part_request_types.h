// Inputs of the part creation requests that are more than a number or a text.
#pragma once

#include "platform/acad/geometry.h"

// One connection of a connection stub. Rectangular when height >= 1e-6, round otherwise.
struct StubConnection {
  acad::AcGePoint3d position;
  acad::AcGeVector3d direction;
  acad::AcGeVector3d normal;
  double size = 0;    // diameter (round) or width (rectangular)
  double height = 0;  // 0 for round
  double unused = 0;
};

// Binary model geometry: `count` records of kGmModelRecordSize bytes, sent to the host byte for byte.
struct GmModel {
  static constexpr int kGmModelRecordSize = 28;
  const void* records = nullptr;
  int count = 0;
};
