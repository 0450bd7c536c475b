// Prompts on the host's command line: each call prints its prompt and takes the next input line as the answer.
//
// Results: RTNORM with a value; RTNONE for an empty answer (Enter) where a value may be omitted; RTKWORD when
// the answer is one of the keywords given to acedInitGet just before (read it with acedGetInput); RTCAN when
// the user pressed Escape ("^C") or the input ended; RTERROR for bad arguments. An answer that does not fit
// the prompt (a text for a number, an unknown keyword) prints why and asks again, as the host does.
#pragma once

#include <cstddef>

#include "platform/acad/types.h"

namespace acad {

// Flags of acedInitGet.
inline constexpr int RSG_NONULL = 0x0001;  // Enter is not an answer: ask again
inline constexpr int RSG_NOZERO = 0x0002;  // zero is not an answer
inline constexpr int RSG_NONEG = 0x0004;   // negative numbers are not an answer
inline constexpr int RSG_OTHER = 0x0080;   // any text that is not a number/point comes back as RTKWORD

// Sets the flags and the keywords (separated by blanks) for the next acedGet* call only; it resets them.
// A keyword's upper-case letters at its start are the shortest abbreviation the user may type ("Load" allows
// "L", "lo", "load"); names are compared without regard to case. Returns RTNORM.
int acedInitGet(int flags, const wchar_t* keywords);

// Text answer. allowSpaces is kept for the platform's signature: an input line is one answer either way.
// RTNORM with the text (an empty answer gives RTNORM and an empty text, as on the host); the text is cut to
// bufferLength - 1 characters.
int acedGetString(int allowSpaces, const wchar_t* prompt, wchar_t* result, std::size_t bufferLength);

// Number answers. RTNONE for Enter unless RSG_NONULL.
int acedGetReal(const wchar_t* prompt, double* result);
int acedGetInt(const wchar_t* prompt, int* result);

// A point typed as three numbers separated by commas or blanks ("1,2,3"; two numbers give z = 0). base is
// accepted for the platform's signature and may be null.
int acedGetPoint(const double* base, const wchar_t* prompt, double result[3]);

// A keyword answer: one of the keywords of acedInitGet, returned in its full spelling. RTNONE for Enter
// unless RSG_NONULL.
int acedGetKword(const wchar_t* prompt, wchar_t* result, std::size_t bufferLength);

// The keyword (or, with RSG_OTHER, the arbitrary text) of the last acedGet* call that returned RTKWORD.
int acedGetInput(wchar_t* result, std::size_t bufferLength);

}  // namespace acad
