// Stand-in of the geometry library: present in the process, never called by the plug-in. It exports one
// function so that a person can see it is the stand-in.
extern "C" __attribute__((visibility("default"))) const char* VivevLibraryName() { return "Vivev640 stand-in"; }
