// A small DLL of ours for the Windows build's library and version tests: it loads, exports one function and
// carries no version resource.
extern "C" __declspec(dllexport) int LibrarySampleAnswer() { return 42; }
