// One request document for the host, assembled piece by piece without line breaks.
//
// Fixed markup goes in with Append / AppendFormat (templates with numbers, or with texts that are markup
// themselves); caller texts always go in through AddText, which escapes them, so a caller text can never
// add or close an element. Points and vectors go in as three "%f" numbers inside a "<WCS>" element.
#pragma once

#include "platform/acad/geometry.h"
#include "hostlink/request_text.h"

class RequestDocument : public RequestText {
 public:
  // A fixed template with one "%s" that receives the caller text, escaped; a null text counts as "".
  void AddText(const char* format, const char* text);

  void AddPosition(const acad::AcGePoint3d& position);
  void AddDirection(const acad::AcGeVector3d& direction);
  void AddNormal(const acad::AcGeVector3d& normal);
};
