// The handler of the command "BronSIL".
#pragma once

// Registered with the host for "BronSIL": runs the silencer command flow when the plug-in is built with it
// (BRONDEL_HAVE_WORKFLOW, set when the workflow library is part of the build), else does nothing.
void BronSILCommand();

// The silencer command flow, defined by the workflow library.
void BronSilencer();
