// The acad port: what the system asks of the CAD host, named after the host calls it stands in for.
// One header per area; add an area by adding its header here.
#pragma once

#include "platform/acad/types.h"
#include "platform/acad/heap.h"
#include "platform/acad/print.h"
#include "platform/acad/status.h"
#include "platform/acad/registry.h"
#include "platform/acad/app.h"
#include "platform/acad/menu.h"
#include "platform/acad/host.h"
#include "platform/acad/input.h"
