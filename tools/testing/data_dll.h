// The demo data library the build makes (<build>/resource/gd_PC/DLL/Win32/
// Data_DLL.dll), for the tests that load it or copy it into a data folder.
#pragma once
#include <string>

namespace testsupport {

const char* DataDllPath();

// The build folder of a build-tree path ("<build>/resource/...").
inline std::string BuildFolderOf(const std::string& pathInResource) {
    return pathInResource.substr(0, pathInResource.rfind("/resource/"));
}

} // namespace testsupport
