// The handler of "BronSIL": the silencer command flow of the workflow library.
#include "bronsil_command.h"

void BronSILCommand() { BronSilencer(); }
