// The usage reporter: an optional COM component outside the system that hears when a session starts, when a
// product is installed and when the session ends. The plug-in calls it through the method table, so the
// method order below is the vtable order and must not change; the stand-in in standins/usage implements it.
#pragma once

#include "platform/com.h"

namespace usage_com {

using com::BSTR;
using com::HRESULT;

inline constexpr com::CLSID CLSID_UsageReporter{
    0x2A348B31, 0x5FDE, 0x4367, {0xAC, 0x79, 0xE1, 0x26, 0x32, 0xF0, 0x6C, 0xB2}};
inline constexpr com::IID IID_IUsageReporter{
    0xCE4A8DCB, 0x5C3F, 0x43E1, {0xB4, 0xE8, 0x4F, 0x54, 0xA3, 0x51, 0xCF, 0x97}};

// What one installation reports: eight 8-byte slots, each a BSTR (null allowed). The caller allocates the
// texts and frees them after the call; the reporter copies what it keeps.
struct UsageRecord {
  BSTR slots[8];
};
static_assert(sizeof(UsageRecord) == 64, "the usage record is 64 bytes, eight 8-byte slots");

// Table slots 7 to 11 (counted from 0), after the three IUnknown and the four IDispatch slots.
class IUsageReporter : public com::IDispatch {
 public:
  // Slot 7: a session starts; the plug-in passes 0.
  virtual HRESULT StartSession(int mode) = 0;
  // Slot 8: a method the plug-in never calls; it keeps the slots after it in place.
  virtual HRESULT ReservedMethod2() = 0;
  // Slot 9: a product was installed; the record is passed by value.
  virtual HRESULT ReportInstallation(UsageRecord record) = 0;
  // Slot 10: a method the plug-in never calls.
  virtual HRESULT ReservedMethod4() = 0;
  // Slot 11: the session has ended.
  virtual HRESULT EndSession() = 0;

 protected:
  ~IUsageReporter() = default;
};

}  // namespace usage_com
