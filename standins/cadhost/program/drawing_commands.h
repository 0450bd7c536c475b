// The host's drawing commands: OPEN, QSAVE and SAVEAS (group "ACAD").
#pragma once

namespace cadhost {

void RegisterDrawingCommands();

}  // namespace cadhost
