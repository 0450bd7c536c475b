// The handler of the command "BronSIL".
#pragma once

void BronSILCommand();
