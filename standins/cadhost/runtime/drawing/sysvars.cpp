// System variables and coordinate transforms of the current drawing.
#include <cwchar>
#include <cwctype>
#include <string>

#include "drawing_runtime.h"
#include "platform/acad/resbuf.h"
#include "platform/acad/sysvar.h"

namespace acad {

namespace {

using cadhost::CurrentDocument;
using cadhost::Document;

// Makes variable names match in any case: "clayer" is looked up as "CLAYER".
std::wstring Upper(const ACHAR* name) {
  std::wstring upper = name;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  return upper;
}

void SetPoint(resbuf* value, const AcGePoint3d& point) {
  value->restype = RT3DPOINT;
  value->resval.rpoint[0] = point.x;
  value->resval.rpoint[1] = point.y;
  value->resval.rpoint[2] = point.z;
}

int SetShort(resbuf* value, short number) {
  value->restype = RTSHORT;
  value->resval.rint = number;
  return RTNORM;
}

// The string is a fresh copy on the host heap that the caller frees, for instance with acutRelRb.
// If the allocation fails, value's type and data are left untouched.
int SetText(resbuf* value, const std::wstring& text) {
  ACHAR* copy = acutNewString(text.c_str());
  if (copy == nullptr) return RTERROR;
  value->restype = RTSTR;
  value->resval.rstring = copy;
  return RTNORM;
}

// Strips the folder at the last '/' or '\\': "C:\\plans/site.dwg" gives "site.dwg". A null name
// gives an empty one.
std::wstring BaseName(const ACHAR* fileName) {
  std::wstring name = fileName ? fileName : L"";
  const std::wstring::size_type slash = name.find_last_of(L"/\\");
  return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

}  // namespace

// Fills one resbuf with rbnext cleared, for the variables listed here only; an unknown name gives
// RTERROR.
int acedGetVar(const ACHAR* name, resbuf* value) {
  if (name == nullptr || value == nullptr) return RTERROR;
  Document* document = CurrentDocument();
  if (document == nullptr) return RTERROR;
  const AcDbDatabase& database = *document->database();
  const std::wstring upper = Upper(name);
  value->rbnext = nullptr;
  if (upper == L"CMDECHO") return SetShort(value, document->cmdecho);
  if (upper == L"CVPORT") return SetShort(value, database.tilemode() ? 2 : 1);
  if (upper == L"TILEMODE") return SetShort(value, database.tilemode() ? 1 : 0);
  if (upper == L"UCSORG") {
    SetPoint(value, database.ucsorg());
    return RTNORM;
  }
  if (upper == L"UCSXDIR") {
    // The direction vectors are added to the origin so they can travel as an RT3DPOINT.
    SetPoint(value, AcGePoint3d::kOrigin + database.ucsxdir());
    return RTNORM;
  }
  if (upper == L"UCSYDIR") {
    SetPoint(value, AcGePoint3d::kOrigin + database.ucsydir());
    return RTNORM;
  }
  if (upper == L"CLAYER") return SetText(value, document->currentLayer);
  if (upper == L"DWGNAME") return SetText(value, BaseName(document->fileName()));
  return RTERROR;
}

// Only CMDECHO, TILEMODE and CLAYER can be set. The variables that are only read answer RTREJ, and
// unknown names answer RTERROR.
int acedSetVar(const ACHAR* name, const resbuf* value) {
  if (name == nullptr || value == nullptr) return RTERROR;
  Document* document = CurrentDocument();
  if (document == nullptr) return RTERROR;
  AcDbDatabase& database = *document->database();
  const std::wstring upper = Upper(name);
  if (upper == L"CMDECHO" || upper == L"TILEMODE") {
    // Both accept only an RTSHORT of 0 or 1; for example, 2 gives RTERROR and changes nothing.
    if (value->restype != RTSHORT || (value->resval.rint != 0 && value->resval.rint != 1)) return RTERROR;
    if (upper == L"CMDECHO")
      document->cmdecho = value->resval.rint;
    else
      database.setTilemode(value->resval.rint == 1);
    return RTNORM;
  }
  if (upper == L"CLAYER") {
    // The layer must already exist in the drawing. The name is copied into the document, so the
    // caller keeps its own buffer.
    if (value->restype != RTSTR || value->resval.rstring == nullptr || !database.hasLayer(value->resval.rstring))
      return RTERROR;
    document->currentLayer = value->resval.rstring;
    return RTNORM;
  }
  if (upper == L"CVPORT" || upper == L"UCSORG" || upper == L"UCSXDIR" || upper == L"UCSYDIR" || upper == L"DWGNAME")
    return RTREJ;
  return RTERROR;
}

// Converts between world (code 0) and the current UCS (code 1) only. Any other code, or a resbuf
// that is not a short, gives RTERROR. Equal codes copy the point unchanged.
int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int disp, ads_point result) {
  if (point == nullptr || from == nullptr || to == nullptr || result == nullptr) return RTERROR;
  if (from->restype != RTSHORT || to->restype != RTSHORT) return RTERROR;
  const short fromCode = from->resval.rint, toCode = to->resval.rint;
  if ((fromCode != 0 && fromCode != 1) || (toCode != 0 && toCode != 1)) return RTERROR;
  Document* document = CurrentDocument();
  if (document == nullptr) return RTERROR;
  const AcDbDatabase& database = *document->database();
  // z is the cross product of the UCS axes. The dot products below give UCS coordinates when x and
  // y are unit length and at right angles.
  const AcGeVector3d x = database.ucsxdir(), y = database.ucsydir(), z = x.crossProduct(y);
  // With disp non-zero the point is a displacement, so the origin is neither subtracted nor added.
  const AcGeVector3d origin = disp ? AcGeVector3d() : database.ucsorg().asVector();
  const AcGeVector3d in(point[0], point[1], point[2]);
  AcGeVector3d out = in;
  if (fromCode == 0 && toCode == 1) {
    const AcGeVector3d relative = in - origin;
    // With the origin at (10,0,0) and world-aligned axes, the world point (12,3,0) becomes
    // (2,3,0).
    out = AcGeVector3d(relative.dotProduct(x), relative.dotProduct(y), relative.dotProduct(z));
  } else if (fromCode == 1 && toCode == 0) {
    // Going back, the origin is added again, so (2,3,0) returns to (12,3,0).
    out = origin + x * in.x + y * in.y + z * in.z;
  }
  result[0] = out.x;
  result[1] = out.y;
  result[2] = out.z;
  return RTNORM;
}

}  // namespace acad
