/*
 * Copies field index (from 0) of a separator-joined list into output, cut to outputSize-1
 * characters, and returns where the next field starts, or the end after the last field; with list
 * "a,b,c", index 1 gives "b" and points at "c".
 */
#include "support/gw_services.h"

extern "C" const char* gwgetsubstring(char* output, const char* list, char separator, int index, int outputSize) {
  const bool canWrite = output != nullptr && outputSize > 0;
  // Output is emptied first, so every null return leaves an empty string.
  if (canWrite) output[0] = '\0';
  if (!canWrite || list == nullptr || index < 0) return nullptr;

  const char* field = list;
  for (int count = 0; count < index; ++count) {
    while (*field != '\0' && *field != separator) ++field;
    if (*field == '\0') return nullptr;
    ++field;  // past the separator
  }
  if (*field == '\0') return nullptr;

  int written = 0;
  const char* p = field;
  for (; *p != '\0' && *p != separator; ++p) {
    if (written < outputSize - 1) output[written++] = *p;
  }
  output[written] = '\0';
  return *p == separator ? p + 1 : p;
}
