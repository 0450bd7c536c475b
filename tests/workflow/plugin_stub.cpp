// Stands in for the plug-in module in the in-process workflow tests: a module with a version, loaded from a
// folder of the test's own, so that the session's default work folder lies beside it.
extern "C" int workflow_plugin_stub_marker() { return 1; }
