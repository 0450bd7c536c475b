// The handler of "BronSIL". Until the workflow library is built, the command is registered and does nothing.
#include "modules/bronsil_command.h"

void BronSILCommand() {
#ifdef BRONDEL_HAVE_WORKFLOW
  BronSilencer();
#endif
}
