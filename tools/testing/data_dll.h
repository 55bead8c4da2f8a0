// The demo data library the build makes (<build>/resource/gd_PC/DLL/Win32/
// Data_DLL.dll), for the tests that load it or copy it into a data folder.
#pragma once

namespace testsupport {

const char* DataDllPath();

} // namespace testsupport
