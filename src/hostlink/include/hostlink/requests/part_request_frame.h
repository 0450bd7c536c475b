// What every part creation request shares: the host version it needs, sending a request, and the rule that
// a nonzero result is raised (as an empty C string) to the operation's one report.
#pragma once

#include <string>

class VXComUtils;
class VexoComSrv;

// Custom parts, their geometry and line types need a host that knows them; raises
// "Vexor version is too old" otherwise (an unbound or unreadable host reports version 0).
void RequireCustomPartHost(VXComUtils& link);

// createPart / createConnectionStub. newPartId (or answer) becomes the host's answer, also when the call
// failed ("" when the server gave none); any nonzero result, -1 for an unbound server included, is then
// raised.
void CreatePartOrRaise(VexoComSrv* server, const std::string& request, std::string& newPartId);
void CreateConnectionStubOrRaise(VexoComSrv* server, const std::string& request, std::string& answer);

// A nonzero result is raised as an empty C string; the failing call has logged itself already.
void RaiseOnFailure(int result);
