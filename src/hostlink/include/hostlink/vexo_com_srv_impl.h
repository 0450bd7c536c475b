// The binding of the running Vexor automation server and one logged wrapper per server method.
// Only this class and its .cpp see COM types; everything else goes through VexoComSrv.
#pragma once

#include <string>

#include "platform/vexor_com.h"

class VexoComSrvImpl {
 public:
  // Binds the running objects "VexoComSrv.Drawing" and "VexoComSrv.Vexor". Raises a C string naming the
  // step that failed, after releasing whatever it had acquired. Never starts the server.
  VexoComSrvImpl();
  ~VexoComSrvImpl();
  VexoComSrvImpl(const VexoComSrvImpl&) = delete;
  VexoComSrvImpl& operator=(const VexoComSrvImpl&) = delete;

  // Each returns 0, the server's nonzero result, -1 when the interface it needs is not bound, or -2 when
  // the COM call failed. Text results are assigned only when the COM call succeeded.
  int getPartAtt(const char* partId, const char* path, std::string& value);
  int getPartAttPoint(const char* partId, const char* path, double& x, double& y, double& z);
  int getPartAttDouble(const char* partId, const char* path, double& value);
  int setPartAtt(const char* partId, const char* path, const char* value);
  int setPartAttPoint(const char* partId, const char* path, double x, double y, double z);
  int setPartAttDouble(const char* partId, const char* path, double value);
  int createPart(const char* request, std::string& newPartId);
  int selectPart(const char* request, std::string& answer);
  int createConnectionStub(const char* request, std::string& answer);
  int setBinVariableSize(int variable, int size);
  int setBinVariableData(int variable, int offset, const char* hexData);
  int freeBinVariable(int variable);
  int manageProductData(const char* request);
  int erasePart(const char* request);
  int movePart(const char* request);
  int manageCalculationDatabase(const char* request, std::string& answer);
  int selectProduct(const char* request);
  int calculate(const char* request);

  // The host's version number; 0 when unbound or the call fails.
  int getVersion();
  // The server's description of its last failure; "" when unbound or the call fails.
  std::string getLastError();

  void setLogFlags(bool record, bool printErrors, bool printAll);
  void getLogFlags(bool& record, bool& printErrors, bool& printAll) const;
  // The last formatted call log line.
  std::string getLogText() const;

  static constexpr std::size_t kLogLineSize = 8192;

 private:
  bool Logging() const { return record || printErrors || printAll; }
  // Formats the call's line into logLine (cut to fit) and prints it when the flags ask for it.
  void LogCall(int result, const char* format, ...);
  // The end of every call: when logging, its line from format and arguments followed by the result and, after
  // a nonzero result, the server's last error (format ends "=%d %s"); then the result.
  template <typename... Arguments>
  int EndCall(int result, const char* format, Arguments... arguments) {
    if (Logging()) {
      const std::string error = result != 0 ? getLastError() : std::string();
      LogCall(result, format, arguments..., result, error.c_str());
    }
    return result;
  }

  vexor_com::IDrawing* drawing = nullptr;
  vexor_com::IVexor200805* app200805 = nullptr;
  vexor_com::IVexorCalculation* appCalculation = nullptr;
  vexor_com::IVexor201011* app201011 = nullptr;
  bool record = false;
  bool printErrors = false;
  bool printAll = false;
  char logLine[kLogLineSize] = {};
};
