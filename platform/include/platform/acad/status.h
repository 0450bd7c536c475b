// Error status of the host's object calls (registry, database): eOk or the reason of the failure.
#pragma once

namespace acad {

enum ErrorStatus {
  eOk = 0,
  eNotImplementedYet = 1,
  eNotApplicable = 2,
  eInvalidInput = 3,
  eKeyNotFound = 6,
  eDuplicateKey = 7,
  eNullObjectPointer = 9,
  eOutOfMemory = 30,
};

}  // namespace acad
