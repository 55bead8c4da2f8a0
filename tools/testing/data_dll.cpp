#include "tools/testing/data_dll.h"

namespace testsupport {

// The build tree's path comes in for this file alone, so that the test
// files' compile commands do not name the build tree and the compiler cache
// serves them to every clone.
const char* DataDllPath() { return ZENTHRA_DATA_DLL_PATH; }

} // namespace testsupport
