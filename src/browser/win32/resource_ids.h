// Ids of the program's resources, shared by the resource script and the code.
#pragma once

#define IDI_BROWSER_SMALL 101
#define IDI_BROWSER_LARGE 102
#define IDC_BROWSER_HOST 1001
