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
#include "platform/acad/progress.h"
#include "platform/acad/geometry.h"
#include "platform/acad/resbuf.h"
#include "platform/acad/database.h"
#include "platform/acad/sysvar.h"
#include "platform/acad/docman.h"
#include "platform/acad/selection.h"
