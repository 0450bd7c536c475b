// The handler of "BronSIL": the silencer command flow of the workflow library.
#include "modules/bronsil_command.h"

void BronSILCommand() { BronSilencer(); }
