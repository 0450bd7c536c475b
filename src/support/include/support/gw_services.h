/* The C services the plug-in module exports to other modules of the host process: blocks on the host heap, a
 * named data record on the clipboard, a field of a separated list, and the no-value constants. Usable from C. */
#ifndef BRONDEL_SUPPORT_GW_SERVICES_H
#define BRONDEL_SUPPORT_GW_SERVICES_H

#include <stdint.h>

#include "support/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Values that mark "no value" in numeric fields of each width. */
BRONDEL_EXPORT extern const unsigned char NULLBYTE;  /* 0x80 */
BRONDEL_EXPORT extern const int16_t NULLSHORT;       /* -32768 */
BRONDEL_EXPORT extern const int32_t NULLLONG;        /* 0x08000000 */
BRONDEL_EXPORT extern const float NULLFLOAT;         /* -3.4E38, bits 0xFF7FC99E */
BRONDEL_EXPORT extern const double NULLDOUBLE;       /* -1.7E38 */

/* A block of size bytes from the host heap, or null (reported) when the heap refuses. tag is not used. */
BRONDEL_EXPORT void* gwGmalloc(uint32_t size, uint32_t tag);
/* Resizes a block (null: allocates, without report). Null (reported) on failure; the old block stays. */
BRONDEL_EXPORT void* gwGrealloc(void* block, uint32_t size, uint32_t tag);
/* Frees a block (null is ignored); returns 0. */
BRONDEL_EXPORT int gwGfree(void* block);
/* A zero-filled movable global block of size bytes, locked: returns its address and stores its handle in
 * *handle. The caller unlocks it and owns the handle. Null (reported) on failure, with *handle set to null. */
BRONDEL_EXPORT void* gwGmallocH(uint32_t size, void** handle);

/* Nonzero when the clipboard holds a record of the format registered under formatName. */
BRONDEL_EXPORT int gwclip_has_data(const char* formatName);
/* Puts the record (name, dataLength bytes of data) on the clipboard under formatName, emptying the clipboard
 * first when emptyFirst is nonzero. 0; -1 format not registered or bad arguments (null name, name of 32768
 * bytes or more, negative length, missing data); -2 no memory; -3 clipboard not opened, not emptied or refusing
 * the record. */
BRONDEL_EXPORT int gwclip_copy(void* owner, const char* formatName, const char* name, const void* data,
                               int32_t dataLength, int emptyFirst);
/* Takes the record of formatName from the clipboard: the name into nameBuffer (cut to nameBufferSize - 1 bytes),
 * the data length into *dataLength, and the data as a new gwGmalloc block (free with gwGfree). Null when there
 * is no data, no usable record or no memory, and for a record without data. */
BRONDEL_EXPORT void* gwclip_paste(void* owner, const char* formatName, char* nameBuffer, int nameBufferSize,
                                  int32_t* dataLength);

/* Copies field number index (from 0) of a list separated by separator into output (at most outputSize - 1
 * bytes, then a terminator). Returns the position after the field's separator (or the list's terminator after
 * the last field), or null with an empty output when there is no such field. */
BRONDEL_EXPORT const char* gwgetsubstring(char* output, const char* list, char separator, int index,
                                          int outputSize);

#ifdef __cplusplus
}
#endif

#endif
