// Key-value texts in an object's extended data: under one registered application, each value is one text
// group (1000) of the form key + "=" + value, after the application's name group (1001). Keys follow the rules
// of xdata_keys.h; texts are read at most 255 characters long. Objects must be open (for write when changed).
#pragma once

#include <string>
#include <vector>

#include "platform/acad/database.h"

namespace VXUtils {

// The registered application of the by-handle functions.
inline constexpr char kXDataApplication[] = "BRON";

// Sets key to value: replaces the first group whose key matches (without regard to case), else appends one;
// registers the application when the object has no data for it yet. 0; -1 for a null argument or when the
// host refuses the data; -2 for an empty value.
int SetXDataText(acad::AcDbObject* object, const char* application, const char* key, const char* value);
int SetXDataFloat(acad::AcDbObject* object, const char* application, const char* key, float value, int precision);
int SetXDataDouble(acad::AcDbObject* object, const char* application, const char* key, double value, int precision);
int SetXDataPoint(acad::AcDbObject* object, const char* application, const char* key, const acad::AcGePoint3d& point,
                  int precision);

// The value of key in `buffer` (at most `size` bytes); returns its length. -2 when the object has no data for
// the application, -1 when the key is missing or an argument is null; the buffer is "" then.
int GetXDataText(const acad::AcDbObject* object, const char* application, const char* key, char* buffer, int size);
// The value scanned as a number (or three, separated by commas): 1 when scanned; 0 with value 0 when not
// (an empty value too); the negative code of GetXDataText, value 0, when it fails.
int GetXDataFloat(const acad::AcDbObject* object, const char* application, const char* key, float& value);
int GetXDataDouble(const acad::AcDbObject* object, const char* application, const char* key, double& value);
int GetXDataPoint(const acad::AcDbObject* object, const char* application, const char* key, acad::AcGePoint3d& point);

// Removes every text group whose key matches / every text group; returns how many (0 without data).
int RemoveXDataKey(acad::AcDbObject* object, const char* application, const char* key);
int RemoveXDataTexts(acad::AcDbObject* object, const char* application);
// Appends one text group as it is. 0, or -1 for a null argument or when the host refuses it.
int AppendXDataText(acad::AcDbObject* object, const char* application, const char* text);
// Clears `texts` and adds every text group's text; returns how many, or -2 without data.
int GetXDataTexts(const acad::AcDbObject* object, const char* application, std::vector<std::string>& texts);
// Appends every text group's text to `text` without separators; returns how many, or -2 without data.
int GetXDataJoined(const acad::AcDbObject* object, const char* application, std::string& text);

// By handle in the working database, under "BRON". They raise C strings: "Can't get working database.",
// "Can't get ACAD object id." (unknown handle), "Can't open object. Check that layer is not locked." (no write
// access) and "Can't open object for reading.".
acad::ErrorStatus SetXDataByHandle(const char* handle, const char* key, const char* value);
std::string GetXDataByHandle(const char* handle, const char* key);

}  // namespace VXUtils
