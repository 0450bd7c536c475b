// The win port: what the system asks of the operating system, named after the calls it stands in for.
// One header per area; add an area by adding its header here. Test switches (win/faults.h) are not included.
#pragma once

#include "platform/win/types.h"
#include "platform/win/error.h"
#include "platform/win/codepage.h"
#include "platform/win/tick.h"
#include "platform/win/module.h"
#include "platform/win/version.h"
#include "platform/win/memory.h"
#include "platform/win/clipboard.h"
#include "platform/win/message_box.h"
#include "platform/win/debug.h"
#include "platform/win/library.h"
#include "platform/win/current_directory.h"
#include "platform/win/critical_section.h"
#include "platform/win/window_state.h"
#include "platform/win/window.h"
#include "platform/win/folders.h"
#include "platform/win/files.h"
#include "platform/win/shell.h"
#include "platform/win/cursor.h"
