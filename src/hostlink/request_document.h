// One request document for the host, assembled piece by piece without line breaks.
//
// Request markup is appended as it stands or formatted printf-style from fixed templates; caller texts
// always go in through AddText, which escapes them, so a caller text can never add or close an element.
// Points and vectors go in as three "%f" numbers inside a "<WCS>" element.
#pragma once

#include <string>

#include "platform/acad/geometry.h"

class RequestDocument {
 public:
  // Fixed markup, appended as it stands.
  void Add(const char* markup);
  // A fixed template formatted with numbers (or with texts that are markup themselves).
  void AddFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A fixed template with one "%s" that receives the caller text, escaped; a null text counts as "".
  void AddText(const char* format, const char* text);

  void AddPosition(const acad::AcGePoint3d& position);
  void AddDirection(const acad::AcGeVector3d& direction);
  void AddNormal(const acad::AcGeVector3d& normal);

  const std::string& Text() const { return text; }

 private:
  std::string text;
};
