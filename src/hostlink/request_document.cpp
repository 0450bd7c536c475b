/*
 * Adds escaped caller texts and WCS points or vectors to a request document. AddText turns a null
 * text into "" and escapes it before formatting; the three geometry adders write x, y, z as "%f"
 * numbers into fixed templates.
 */
#include "hostlink/request_document.h"

#include <string>

namespace {
const char* const kPositionTemplate = "<Position><WCS>%f %f %f</WCS></Position>";
const char* const kDirectionTemplate = "<Direction><WCS>%f %f %f</WCS></Direction>";
const char* const kNormalTemplate = "<Normal><WCS>%f %f %f</WCS></Normal>";
}  // namespace

void RequestDocument::AddText(const char* format, const char* text) {
  AppendFormat(format, Escape(text ? text : "").c_str());
}

void RequestDocument::AddPosition(const acad::AcGePoint3d& p) { AppendFormat(kPositionTemplate, p.x, p.y, p.z); }
void RequestDocument::AddDirection(const acad::AcGeVector3d& v) { AppendFormat(kDirectionTemplate, v.x, v.y, v.z); }
void RequestDocument::AddNormal(const acad::AcGeVector3d& v) { AppendFormat(kNormalTemplate, v.x, v.y, v.z); }
