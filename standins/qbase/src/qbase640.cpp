// Interim: the calls are declared and exported; each one fails until the storage lands.
#include "qbase/qbase640.h"

extern "C" {

void qbsetwarningmode(int) {}
QBHANDLE ddq_opendatabase(const char*, int16_t, int) { return -1; }
void ddq_releasedatabase(QBHANDLE) {}
int ddq_classsymboltoID(QBHANDLE, const char*, QBCLASSID*) { return 0; }
QBHANDLE qbopendatabase(const char*, const char*, int) { return -1; }
void qbclosedatabase(QBHANDLE) {}
void qbdeleterec(QBHANDLE, const QBCLASSID*, const char*) {}
QBRECORD qbcreaterec(QBHANDLE, const QBCLASSID*, const char*) { return nullptr; }
void qbinsertatt(QBHANDLE, QBRECORD*, int16_t, const void*, int16_t) {}
int16_t qbsaverec(QBHANDLE, QBRECORD) { return -1; }
QBRECORD qbfindrec(QBHANDLE, const char*, const char*, int) { return nullptr; }
void qbreleaserec(QBRECORD) {}
int32_t qbgetattcount(QBRECORD, int16_t) { return -1; }
int32_t qbgetatt(QBRECORD, int16_t, void*, int32_t) { return -1; }
int32_t qbgetattnumbercount(QBRECORD) { return -1; }
int32_t qbgetattnumber(QBRECORD, int32_t) { return -1; }
int32_t qbgetreckey(QBHANDLE, const char*, int32_t, char*, int32_t) { return -1; }
const char* qblasterror(void) { return "not implemented yet"; }

}  // extern "C"
