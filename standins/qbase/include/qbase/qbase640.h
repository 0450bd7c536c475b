/* The product-database library Qbase640: record classes and attribute definitions in a dictionary file
 * (".ddq"), records with their attribute values in a database file (".qpd"). Both files are SQLite
 * databases; their layout is described in docs/qbase.md.
 *
 * Handles. Dictionaries and databases are named by signed 16-bit handles; a negative handle means the
 * open failed. A handle stays valid until it is released or closed; after that every call refuses it
 * (results as for any failure) and the number is not handed out again while other numbers are free.
 * Records are opaque pointers that the caller owns until qbreleaserec.
 *
 * Failures never end the process. The text of the last failure of the calling thread is kept for
 * qblasterror; while the warning mode is on (the default) it is also written to standard error.
 *
 * Texts (paths, class symbols, keys) are narrow, NUL-terminated byte strings; paths are passed to the
 * file system as they are (UTF-8 here), keys and symbols are stored as their bytes.
 *
 * All calls may be made from any thread; calls are serialised inside the library.
 */
#ifndef QBASE_QBASE640_H
#define QBASE_QBASE640_H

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

/* Flag of qbopendatabase: open the database for reading only (every save and delete then fails). */
#define QB_OPEN_READONLY 0x0001

/* Warnings on (nonzero, the default) or off (0). With warnings off, failures are only kept for
 * qblasterror. */
QBASE_API void qbsetwarningmode(int mode);

/* Opens the dictionary file at path for reading. mode and flags are accepted for compatibility and
 * do not change anything (callers pass 1 and 0). Returns a dictionary handle, or a negative value when
 * the file is missing, empty, not SQLite, or SQLite but not a dictionary of this library. */
QBASE_API QBHANDLE ddq_opendatabase(const char* path, int16_t mode, int flags);

/* Releases a dictionary handle. An invalid or already released handle is ignored. */
QBASE_API void ddq_releasedatabase(QBHANDLE dictionary);

/* Looks up a record class by its symbol (exact, case included). On success writes the class
 * identifier to *classId and returns nonzero; returns 0 (and leaves *classId alone) when the handle is
 * not an open dictionary, the symbol is null or unknown, or classId is null. */
QBASE_API int ddq_classsymboltoID(QBHANDLE dictionary, const char* symbol, QBCLASSID* classId);

/* Opens the database file at databasePath with the dictionary at dictionaryPath; the dictionary is
 * read once here and not kept open. The database file must exist (the qbase tool creates empty ones).
 * flags: 0 or QB_OPEN_READONLY. A database file that cannot be written is opened for reading only.
 * Returns a database handle, or a negative value when either file is missing, empty, not SQLite or
 * not of this library. */
QBASE_API QBHANDLE qbopendatabase(const char* dictionaryPath, const char* databasePath, int flags);

/* Closes a database handle and commits its changes: every record that qbsaverec reported saved is in
 * the file when this returns (should the final write fail, qblasterror tells what was lost). An
 * invalid or already closed handle is ignored. Records still held stay valid for reading and release
 * but can no longer be saved. */
QBASE_API void qbclosedatabase(QBHANDLE database);

/* Removes the record of the class *classId with the given key, if there is one; committed like a
 * save. A missing record, and any failure, remove nothing; there is no result. */
QBASE_API void qbdeleterec(QBHANDLE database, const QBCLASSID* classId, const char* key);

/* Starts a new record of the class *classId with the given key, in memory only; nothing reaches the
 * file before qbsaverec. Returns null when the handle is not an open database, classId or key is null,
 * or the dictionary does not define the class. */
QBASE_API QBRECORD qbcreaterec(QBHANDLE database, const QBCLASSID* classId, const char* key);

/* Sets attribute `number` of the record held in *record to `count` elements read from `value`
 * (count times the element size that the dictionary gives the attribute; for texts one byte per
 * character, no terminator). Setting a number again replaces its earlier value. count 0 stores an empty
 * value; value may then be null. There is no result: an attribute number the dictionary does not
 * define, a negative count, a null value with a positive count, or a record from another database
 * marks the record bad, and the next qbsaverec of it fails. A null record (or record address) is
 * ignored; saving a null record fails anyway. */
QBASE_API void qbinsertatt(QBHANDLE database, QBRECORD* record, int16_t number, const void* value,
                           int16_t count);

/* Writes a record made by qbcreaterec to the database. Returns 0 when the record is saved, a negative
 * value when it is not: handle not open or read-only, record null, read by qbfindrec, already saved,
 * made on another database, marked bad by qbinsertatt, a record of the same class and key already in
 * the database (delete it first with qbdeleterec), or the file could not be written. A failed save
 * changes nothing. The record stays owned by the caller either way.
 * Saves are gathered and committed at the latest by qbclosedatabase (earlier when they grow large or
 * the disk is short of room, see docs/qbase.md); this handle sees them at once, other handles and
 * programs once they are committed. A crash of the process never leaves a damaged file, but loses the
 * saves since the last commit. */
QBASE_API int16_t qbsaverec(QBHANDLE database, QBRECORD record);

/* Reads the record of the class named `classSymbol` with the given key, with all its attributes.
 * flags: pass 0. Returns null when it is not there (or the handle, symbol or key is invalid). */
QBASE_API QBRECORD qbfindrec(QBHANDLE database, const char* classSymbol, const char* key, int flags);

/* Frees a record. Null is ignored. */
QBASE_API void qbreleaserec(QBRECORD record);

/* --- Reading records back --- */

/* Element count of attribute `number` of the record, or -1 when the record has no such attribute (or
 * is null). */
QBASE_API int32_t qbgetattcount(QBRECORD record, int16_t number);

/* Size in bytes of attribute `number` of the record, or -1 when absent. When buffer is not null and
 * bufferSize is at least that size, the bytes are copied to buffer; otherwise nothing is copied. */
QBASE_API int32_t qbgetatt(QBRECORD record, int16_t number, void* buffer, int32_t bufferSize);

/* Number of attributes the record holds, and the attribute number at `index` (0 <= index < that
 * count, ascending numbers); -1 for a null record or an index out of range. */
QBASE_API int32_t qbgetattnumbercount(QBRECORD record);
QBASE_API int32_t qbgetattnumber(QBRECORD record, int32_t index);

/* Key of the record of the class named classSymbol at position `index` (0-based, keys in byte order).
 * Returns the key's length in bytes, or -1 when there is no such record. The key and a terminating NUL
 * are copied to buffer when buffer is not null and bufferSize exceeds the length. */
QBASE_API int32_t qbgetreckey(QBHANDLE database, const char* classSymbol, int32_t index, char* buffer,
                              int32_t bufferSize);

/* Text of the last failure on the calling thread ("" when none); valid until the next call. */
QBASE_API const char* qblasterror(void);

#ifdef __cplusplus
}
#endif

#endif /* QBASE_QBASE640_H */
