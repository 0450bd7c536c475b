// Basic types of the acad port: result codes, value types, result buffers, entity names and points.
#pragma once

#include <cstdint>

namespace acad {

using ACHAR = wchar_t;
using ads_real = double;
using ads_point = ads_real[3];
using ads_name = std::int64_t[2];  // an entity or selection-set name: two opaque words

// Result codes of the host's calls.
inline constexpr int RTNORM = 5100;   // success
inline constexpr int RTNONE = 5000;   // no result (Enter on an empty input)
inline constexpr int RTERROR = -5001; // the call failed
inline constexpr int RTCAN = -5002;   // the user cancelled (Escape)
inline constexpr int RTREJ = -5003;   // the request was rejected as invalid
inline constexpr int RTFAIL = -5004;  // the link to the host failed
inline constexpr int RTKWORD = -5005; // a keyword was entered
inline constexpr int RTINPUT = -5006; // arbitrary input was entered

// Value types of a result buffer.
inline constexpr short RTREAL = 5001;
inline constexpr short RTPOINT = 5002;  // 2D point
inline constexpr short RTSHORT = 5003;
inline constexpr short RTANG = 5004;
inline constexpr short RTSTR = 5005;
inline constexpr short RTENAME = 5006;
inline constexpr short RTPICKS = 5007;
inline constexpr short RTORINT = 5008;
inline constexpr short RT3DPOINT = 5009;
inline constexpr short RTLONG = 5010;
inline constexpr short RTVOID = 5014;
inline constexpr short RTLB = 5016;
inline constexpr short RTLE = 5017;
inline constexpr short RTNIL = 5019;
inline constexpr short RTT = 5021;
inline constexpr short RTRESBUF = 5023;

struct ads_binary {
  short clen;
  char* buf;
};

union ads_u_val {
  ads_real rreal;
  ads_real rpoint[3];
  short rint;
  ACHAR* rstring;
  std::int64_t rlname[2];
  std::int32_t rlong;
  std::int64_t mnInt64;
  ads_binary rbinary;
  unsigned char ihandle[8];
};

// One link of a result-buffer list: a typed value and the next link. Lists the host returns are freed by the
// caller with acutRelRb; texts inside them belong to the list.
struct resbuf {
  resbuf* rbnext;
  short restype;
  ads_u_val resval;
};

}  // namespace acad
