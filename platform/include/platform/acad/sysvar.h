// System variables and coordinate systems of the current drawing.
//
// Variables known here (names without regard to case):
//   CMDECHO   RTSHORT  0/1, whether queued and script input is echoed; 1 at start
//   CVPORT    RTSHORT  the current viewport number (2 in model space); read only
//   TILEMODE  RTSHORT  1 while the model tab is current, else 0; settable to 0 or 1
//   UCSORG, UCSXDIR, UCSYDIR  RT3DPOINT  the current UCS in world coordinates; read only (set by the drawing)
//   CLAYER    RTSTR    the current layer; settable to a layer that exists
//   DWGNAME   RTSTR    the drawing's file name without folder; read only
// Reading a variable that does not exist, or a drawing variable while no drawing is open, gives RTERROR.
// A value of the wrong type, or out of range, gives RTERROR and changes nothing; a read-only variable RTREJ.
#pragma once

#include "platform/acad/types.h"

namespace acad {

// Reads the value into *value (type and value; for RTSTR a new text on the host heap that the caller frees
// with acad_free). RTNORM or RTERROR.
int acedGetVar(const ACHAR* name, resbuf* value);
// Sets the variable from the value's type and value. RTNORM, RTERROR or RTREJ.
int acedSetVar(const ACHAR* name, const resbuf* value);

// Converts a point or a displacement (disp nonzero) between coordinate systems given as RTSHORT links:
// 0 world (WCS), 1 the current UCS. RTNORM, or RTERROR for any other system or without a drawing.
int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int disp, ads_point result);

}  // namespace acad
