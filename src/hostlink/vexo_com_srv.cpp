/*
 * Forwards each call of the public host-link class unchanged to a VexoComSrvImpl created with it.
 * Callers see only plain C++ types, while the COM binding lives in the implementation. Every
 * method returns whatever the implementation returns and adds no checks, conversion or logging of
 * its own.
 */
#include "hostlink/vexo_com_srv.h"

#include "hostlink/vexo_com_srv_impl.h"

// Binding happens here. The VexoComSrvImpl constructor throws when a host object or a required
// interface is missing, so a VexoComSrv either exists with those interfaces bound or is not
// created at all.
VexoComSrv::VexoComSrv() : impl(new VexoComSrvImpl) {}
VexoComSrv::~VexoComSrv() = default;

int VexoComSrv::getPartAtt(const char* partId, const char* path, std::string& value) {
  return impl->getPartAtt(partId, path, value);
}
int VexoComSrv::getPartAttPoint(const char* partId, const char* path, double& x, double& y, double& z) {
  return impl->getPartAttPoint(partId, path, x, y, z);
}
int VexoComSrv::getPartAttDouble(const char* partId, const char* path, double& value) {
  return impl->getPartAttDouble(partId, path, value);
}
int VexoComSrv::setPartAtt(const char* partId, const char* path, const char* value) {
  return impl->setPartAtt(partId, path, value);
}
int VexoComSrv::setPartAttPoint(const char* partId, const char* path, double x, double y, double z) {
  return impl->setPartAttPoint(partId, path, x, y, z);
}
int VexoComSrv::setPartAttDouble(const char* partId, const char* path, double value) {
  return impl->setPartAttDouble(partId, path, value);
}
int VexoComSrv::createPart(const char* request, std::string& newPartId) { return impl->createPart(request, newPartId); }
int VexoComSrv::selectPart(const char* request, std::string& answer) { return impl->selectPart(request, answer); }
int VexoComSrv::createConnectionStub(const char* request, std::string& answer) {
  return impl->createConnectionStub(request, answer);
}
// Together with setBinVariableData and freeBinVariable, this passes variable numbers straight
// through; no order among the three calls is checked on this side.
int VexoComSrv::setBinVariableSize(int variable, int size) { return impl->setBinVariableSize(variable, size); }
int VexoComSrv::setBinVariableData(int variable, int offset, const char* hexData) {
  return impl->setBinVariableData(variable, offset, hexData);
}
int VexoComSrv::freeBinVariable(int variable) { return impl->freeBinVariable(variable); }
int VexoComSrv::manageProductData(const char* request) { return impl->manageProductData(request); }
int VexoComSrv::erasePart(const char* request) { return impl->erasePart(request); }
int VexoComSrv::movePart(const char* request) { return impl->movePart(request); }
int VexoComSrv::manageCalculationDatabase(const char* request, std::string& answer) {
  return impl->manageCalculationDatabase(request, answer);
}
int VexoComSrv::selectProduct(const char* request) { return impl->selectProduct(request); }
int VexoComSrv::calculate(const char* request) { return impl->calculate(request); }
// Returns 0, not an error code, when the version cannot be read.
int VexoComSrv::getVersion() { return impl->getVersion(); }
// The host's own error text, empty when it cannot be fetched; getLogText instead gives the last
// log line formatted on this side.
std::string VexoComSrv::getLastError() { return impl->getLastError(); }
void VexoComSrv::setLogFlags(bool record, bool printErrors, bool printAll) {
  impl->setLogFlags(record, printErrors, printAll);
}
void VexoComSrv::getLogFlags(bool& record, bool& printErrors, bool& printAll) const {
  impl->getLogFlags(record, printErrors, printAll);
}
std::string VexoComSrv::getLogText() const { return impl->getLogText(); }
