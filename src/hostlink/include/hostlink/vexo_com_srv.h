// The Vexor server as the rest of the plug-in sees it: the same calls as VexoComSrvImpl, no COM types.
#pragma once

#include <memory>
#include <string>

class VexoComSrvImpl;

class VexoComSrv {
 public:
  // Binds the running server; a binding failure leaves the constructor as a C string.
  VexoComSrv();
  ~VexoComSrv();
  VexoComSrv(const VexoComSrv&) = delete;
  VexoComSrv& operator=(const VexoComSrv&) = delete;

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
  int getVersion();
  std::string getLastError();
  void setLogFlags(bool record, bool printErrors, bool printAll);
  void getLogFlags(bool& record, bool& printErrors, bool& printAll) const;
  std::string getLogText() const;

 private:
  std::unique_ptr<VexoComSrvImpl> impl;
};
