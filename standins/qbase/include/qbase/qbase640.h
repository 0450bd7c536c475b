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
 * Texts (paths, class symbols, keys) are narrow, NUL-terminated byte strings. Paths are Windows paths in the
 * ANSI code page (Windows-1252), either separator, letter case ignored; keys and symbols are stored as their
 * bytes. Files are untrusted: anything but this library's exact format is refused (docs/qbase.md).
 *
 * All calls may be made from any thread; calls are serialised inside the library.
 */
#ifndef QBASE_QBASE640_H
#define QBASE_QBASE640_H

#include <stdint.h>

/* The calls the plug-in makes (opening, writing and closing records) with the handle types. */
#include "platform/qbase640.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Flag of qbopendatabase: open the database for reading only (every save and delete then fails). */
#define QB_OPEN_READONLY 0x0001

/* How the stand-in answers the calls of platform/qbase640.h:
 *
 * qbsetwarningmode: with warnings off, failures are only kept for qblasterror.
 *
 * ddq_opendatabase: mode and flags are accepted for compatibility and do not change anything. A negative
 * handle when the file is missing, empty, not SQLite, or SQLite but not a dictionary of this library.
 * ddq_releasedatabase: an invalid or already released handle is ignored.
 * ddq_classsymboltoID: exact symbol, case included; returns 0 (and leaves *classId alone) when the handle is
 * not an open dictionary, the symbol is null or unknown, or classId is null.
 *
 * qbopendatabase: the dictionary is read once there and not kept open. The database file must exist (the
 * qbase tool creates empty ones). flags: 0 or QB_OPEN_READONLY; a database file that cannot be written is
 * opened for reading only. Negative when either file is missing, empty, not SQLite or not of this library.
 * qbclosedatabase: commits its changes; every record that qbsaverec reported saved is in the file when it
 * returns (should the final write fail, qblasterror tells what was lost). An invalid or already closed
 * handle is ignored. Records still held stay valid for reading and release but can no longer be saved.
 *
 * qbdeleterec: committed like a save. A missing record, and any failure, remove nothing.
 * qbcreaterec: nothing reaches the file before qbsaverec. Null when the handle is not an open database,
 * classId or key is null, or the dictionary does not define the class.
 * qbinsertatt: count times the element size that the dictionary gives the attribute. Setting a number
 * again replaces its earlier value. count 0 stores an empty value; value may then be null. An attribute
 * number the dictionary does not define, a negative count, a null value with a positive count, or a record
 * from another database marks the record bad, and the next qbsaverec of it fails. A null record (or record
 * address) is ignored.
 * qbsaverec: negative when the handle is not open or read-only, the record is null, read by qbfindrec,
 * already saved, made on another database, marked bad by qbinsertatt, a record of the same class and key is
 * already in the database (delete it first with qbdeleterec), or the file could not be written. A failed
 * save changes nothing. The record stays owned by the caller either way. Saves are gathered and committed at
 * the latest by qbclosedatabase (earlier when they grow large or the disk is short of room, see
 * docs/qbase.md); this handle sees them at once, other handles and programs once they are committed. A crash
 * of the process never leaves a damaged file, but loses the saves since the last commit.
 * qbfindrec: null also when the handle, symbol or key is invalid.
 */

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

/* qblasterror (platform/qbase640.h) tells why the last call of the calling thread failed. */

#ifdef __cplusplus
}
#endif

#endif /* QBASE_QBASE640_H */
