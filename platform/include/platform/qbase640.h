/* The product-database library Qbase640, as the plug-in calls it: the calls that open a dictionary and a
 * database, write device records and close them again. The library is outside the system and is linked by
 * name (Qbase640.dll); the stand-in in standins/qbase implements these declarations and adds calls of its own
 * for reading records back (qbase/qbase640.h there).
 *
 * Handles. Dictionaries and databases are named by signed 16-bit handles; a negative handle means the
 * open failed. Records are opaque pointers that the caller owns until qbreleaserec.
 *
 * Texts (paths, class symbols, keys) are narrow, NUL-terminated byte strings.
 */
#ifndef PLATFORM_QBASE640_H
#define PLATFORM_QBASE640_H

#include <stdint.h>

#if defined(QBASE_BUILDING_LIBRARY)
#define QBASE_API __attribute__((visibility("default")))
#else
#define QBASE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Handle of an open dictionary or database; negative when an open failed. */
typedef int16_t QBHANDLE;
/* A record class as the dictionary numbers it: four bytes, filled by ddq_classsymboltoID. */
typedef int32_t QBCLASSID;
/* A record in memory, created by qbcreaterec or read by qbfindrec; freed by qbreleaserec. */
typedef struct QbRecord* QBRECORD;

/* Warnings on (nonzero, the default) or off (0). With warnings off the library shows none of its own. */
QBASE_API void qbsetwarningmode(int mode);

/* Opens the dictionary file at path for reading (callers pass mode 1 and flags 0). A negative handle
 * when it cannot be opened. */
QBASE_API QBHANDLE ddq_opendatabase(const char* path, int16_t mode, int flags);

/* Releases a dictionary handle. */
QBASE_API void ddq_releasedatabase(QBHANDLE dictionary);

/* Looks up a record class by its symbol. Nonzero when found, with the identifier written to *classId;
 * 0 otherwise. */
QBASE_API int ddq_classsymboltoID(QBHANDLE dictionary, const char* symbol, QBCLASSID* classId);

/* Opens the database file at databasePath with the dictionary at dictionaryPath (flags 0). A negative
 * handle when it cannot be opened. */
QBASE_API QBHANDLE qbopendatabase(const char* dictionaryPath, const char* databasePath, int flags);

/* Closes a database handle; the saved records are in the file when it returns. */
QBASE_API void qbclosedatabase(QBHANDLE database);

/* Removes the record of the class *classId with the given key, if there is one. */
QBASE_API void qbdeleterec(QBHANDLE database, const QBCLASSID* classId, const char* key);

/* Starts a new record of the class *classId with the given key, in memory only. Null on failure. */
QBASE_API QBRECORD qbcreaterec(QBHANDLE database, const QBCLASSID* classId, const char* key);

/* Sets attribute `number` of the record held in *record to `count` elements read from `value` (texts:
 * their characters without a terminator; binary attributes: fixed-size little-endian elements). */
QBASE_API void qbinsertatt(QBHANDLE database, QBRECORD* record, int16_t number, const void* value,
                           int16_t count);

/* Writes a record made by qbcreaterec to the database: 0 when saved, negative when not. */
QBASE_API int16_t qbsaverec(QBHANDLE database, QBRECORD record);

/* Reads the record of the class named `classSymbol` with the given key (flags 0). Null when it is not
 * there. */
QBASE_API QBRECORD qbfindrec(QBHANDLE database, const char* classSymbol, const char* key, int flags);

/* Frees a record. Null is ignored. */
QBASE_API void qbreleaserec(QBRECORD record);

/* Text of the last failure on the calling thread ("" when none); valid until the next call. The plug-in
 * shows it beside its own message when a call fails. */
QBASE_API const char* qblasterror(void);

#ifdef __cplusplus
}
#endif

#endif /* PLATFORM_QBASE640_H */
