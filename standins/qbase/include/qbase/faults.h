/* Fault switches of the Qbase640 stand-in, for tests: make a call fail on request.
 *
 * qbfault_fail(function, nth, persistent) fails the nth call of that function counted from now (1: the next
 * one), once, or with persistent nonzero that call and every later one. Functions with a switch:
 * ddq_opendatabase, qbopendatabase (negative handle), ddq_classsymboltoID (0), qbdeleterec (nothing deleted),
 * qbcreaterec, qbfindrec (null record), qbinsertatt (the attribute is refused and the record cannot be saved)
 * qbsaverec (negative result) and qbclosedatabase (its final commit fails: the saves since the last commit are
 * rolled back, as when the disk fails at that moment). A failing call behaves as a real failure and says "failed on request" in
 * qblasterror.
 * qbfault_clear removes every switch. The environment variable QBASE640_FAIL sets switches when the library
 * is loaded, for programs that load it: "qbsaverec" (the first save), "qbsaverec:2" (the second), "qbsaverec:2+"
 * (the second and every later one), several separated by commas. */
#ifndef QBASE_FAULTS_H
#define QBASE_FAULTS_H

#if defined(QBASE_BUILDING_LIBRARY)
#define QBASE_FAULT_API __attribute__((visibility("default")))
#else
#define QBASE_FAULT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Returns 0, or -1 for a function name that has no switch or nth < 1. */
QBASE_FAULT_API int qbfault_fail(const char* function, int nth, int persistent);
QBASE_FAULT_API void qbfault_clear(void);

#ifdef __cplusplus
}
#endif

#endif /* QBASE_FAULTS_H */
