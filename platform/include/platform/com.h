// The COM port: the part of COM and OLE automation that the plug-in and the stand-ins use.
// One piece per area; include this umbrella.
#pragma once

#include "platform/com/types.h"
#include "platform/com/guid.h"
#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/runtime.h"
#include "platform/com/registration.h"
