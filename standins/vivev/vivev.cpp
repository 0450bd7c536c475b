// Stand-in of the geometry library: present in the process, never called by the plug-in. It exports one
// function so that a person can see it is the stand-in (on Windows through vivev640.def).
#if defined(_WIN32)
#define VIVEV_API
#else
#define VIVEV_API __attribute__((visibility("default")))
#endif

extern "C" VIVEV_API const char* VivevLibraryName() { return "Vivev640 stand-in"; }
