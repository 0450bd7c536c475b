// Freeing the texts of a usage record made by VxConn::MakeUsageRecord, once the reporter has been called.
#pragma once

#include "platform/usage_com.h"

void FreeUsageRecord(usage_com::UsageRecord& record);
