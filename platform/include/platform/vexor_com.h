// The Vexor automation server's interfaces, as its type library describes them: the running objects
// "VexoComSrv.Drawing" (IDrawing) and "VexoComSrv.Vexor" (IVexor200805, IVexor201011, IVexorCalculation).
// Both the plug-in (client) and the Vexor stand-in (server) build on these declarations, so the method
// order below is the vtable order and must not change.
//
// Every method returns an HRESULT; a negative one means the call itself failed and out-arguments are not
// set. Otherwise `result` carries the server's own outcome: 0 success, nonzero failure with getLastError
// describing it. BSTR in-arguments belong to the caller; BSTR out-arguments are new and belong to the caller.
#pragma once

#include "platform/com.h"

namespace vexor_com {

using com::BSTR;
using com::HRESULT;

inline constexpr com::IID IID_IDrawing{
    0xDD02CA85, 0x5383, 0x46CA, {0xA0, 0x96, 0x91, 0x55, 0xEB, 0x45, 0x3C, 0x17}};
inline constexpr com::IID IID_IVexor200805{
    0xF09EABFB, 0x6022, 0x40B4, {0xA5, 0x02, 0x83, 0x82, 0xA0, 0x19, 0x60, 0x7F}};
inline constexpr com::IID IID_IVexor201011{
    0x612DECCB, 0xD067, 0x4574, {0x81, 0xB5, 0x7D, 0x0F, 0x84, 0x6B, 0x1E, 0x44}};
inline constexpr com::IID IID_IVexorCalculation{
    0x21FCBEB6, 0x9A89, 0x405E, {0xB8, 0x8B, 0x37, 0x0B, 0x31, 0xC6, 0x0A, 0x46}};

// The drawing object. The plug-in holds it while bound but calls none of its methods.
class IDrawing : public com::IDispatch {
 protected:
  ~IDrawing() = default;
};

class IVexor200805 : public com::IDispatch {
 public:
  virtual HRESULT getVersion(int* version) = 0;
  virtual HRESULT getLastError(BSTR* text) = 0;
  virtual HRESULT getPartAtt(BSTR partId, BSTR path, BSTR* value, int* result) = 0;
  virtual HRESULT setPartAtt(BSTR partId, BSTR path, BSTR value, int* result) = 0;
  virtual HRESULT getPartAttDouble(BSTR partId, BSTR path, double* value, int* result) = 0;
  virtual HRESULT setPartAttDouble(BSTR partId, BSTR path, double value, int* result) = 0;
  virtual HRESULT getPartAttPoint(BSTR partId, BSTR path, double* x, double* y, double* z, int* result) = 0;
  virtual HRESULT setPartAttPoint(BSTR partId, BSTR path, double x, double y, double z, int* result) = 0;
  virtual HRESULT createPart(BSTR request, BSTR* newPartId, int* result) = 0;
  virtual HRESULT selectPart(BSTR request, BSTR* answer, int* result) = 0;
  // A method of the server that this client never calls; it keeps the slots after it in place.
  virtual HRESULT reservedMethod11() = 0;
  virtual HRESULT createConnectionStub(BSTR request, BSTR* answer, int* result) = 0;
  virtual HRESULT setBinVariableSize(int variable, int size, int* result) = 0;
  virtual HRESULT setBinVariableData(int variable, int offset, BSTR hexData, int* result) = 0;
  virtual HRESULT freeBinVariable(int variable, int* result) = 0;
  virtual HRESULT manageProductData(BSTR request, int* result) = 0;
  virtual HRESULT erasePart(BSTR request, int* result) = 0;
  virtual HRESULT movePart(BSTR request, int* result) = 0;

 protected:
  ~IVexor200805() = default;
};

class IVexor201011 : public IVexor200805 {
 public:
  virtual HRESULT manageCalculationDatabase(BSTR request, BSTR* answer, int* result) = 0;
  virtual HRESULT selectProduct(BSTR request, int* result) = 0;

 protected:
  ~IVexor201011() = default;
};

class IVexorCalculation : public IVexor201011 {
 public:
  virtual HRESULT calculate(BSTR request, int* result) = 0;

 protected:
  ~IVexorCalculation() = default;
};

}  // namespace vexor_com
