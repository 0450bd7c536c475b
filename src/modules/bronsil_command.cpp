// The handler of "BronSIL". The silencer command flow plugs in here; until it is built, the command is
// registered and does nothing.
#include "bronsil_command.h"

void BronSILCommand() {}
