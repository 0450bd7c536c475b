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
  // The drawing database (acad/database.h, docman.h).
  eNullObjectId = 5,
  eNullHandle = 11,
  eUnknownHandle = 12,
  eWasErased = 13,
  eWasOpenForRead = 14,
  eWasOpenForWrite = 15,
  eNotOpenForRead = 16,
  eNotOpenForWrite = 17,
  eOnLockedLayer = 18,
  eRegappIdNotFound = 19,
  eNotThatKindOfClass = 20,
  eAlreadyInDb = 21,
  eNoDatabase = 22,
  eStringTooLong = 23,
  eNoDocument = 24,
  eNoActiveTransactions = 25,
  eNotInDatabase = 26,
};

}  // namespace acad
