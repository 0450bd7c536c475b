// The program's exit code is the plug-in's only answer: 1 goes on to fetch the export, anything else cancels.
// GTK ends a program that loses its display or gets an X error with code 1, and a crash or abort inside the
// browser engine would end it with a signal; none of those may read as Export. So the window runs in a child
// process that reports Export over a pipe, and the parent ends with 1 only after that report.
#pragma once

namespace browser {

// Forks. In the child, returns a descriptor to report Export on (see ReportExport); the child dies with the
// parent. The parent does not return: it waits for the child and ends the process with 1 when the child
// reported Export, else 0 (also when it is itself told to end). When no child can be made, returns -1 and the
// caller runs in this process.
int StartExportSupervisor();

// Tells the parent that the dialog ended with Export. reportFd -1 does nothing.
void ReportExport(int reportFd);

}  // namespace browser
