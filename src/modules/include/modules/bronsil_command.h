// The handler of the command "BronSIL".
#pragma once

// Registered with the host for "BronSIL": runs the silencer command flow.
void BronSILCommand();

// The silencer command flow, defined by the workflow library.
void BronSilencer();
