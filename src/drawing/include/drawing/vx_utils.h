// VXUtils: the plug-in's drawing utilities in one include.
#pragma once

#include "drawing/aci_colours.h"
#include "drawing/host_variables.h"
#include "drawing/matrix_text.h"
#include "drawing/model_space.h"
#include "drawing/number_text.h"
#include "drawing/text_conversions.h"
#include "drawing/text_utils.h"
#include "drawing/wait_cursor.h"
#include "drawing/xdata_keys.h"
#include "drawing/xdata_store.h"
#include "drawing/xml_elements.h"
