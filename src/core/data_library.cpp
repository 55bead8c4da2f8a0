// The data library's holder, its loading job and the look-up by name. A
// library that is missing or cannot be loaded is not an error to the game:
// every look-up then answers null and the callers get no table.
#include "src/core/data_library.h"

#include "engine/Base/DynamicLibrary.h"
#include "engine/IO/Path.h"
#include "port/loading_jobs.h"

#include <iterator>
#include <string>

Magic::Base::DynamicLibrary* DataLibrary = nullptr;

const char DataLibraryFileName[] = "gd_PC/DLL/Win32/Data_DLL.dll";

int DataLibraryLoad() {
    DataLibraryJob job = {DataLibraryFileName, 0};
    if (LoadingMode != 0)
        QXV_AsynDoWithNowLoading(DataLibraryLoadJob, &job);
    else
        QXV_AsynDoWithCurrentFrame(DataLibraryLoadJob, &job);
    return job.result;
}

void DataLibraryLoadJob(void* job) {
    auto* record = static_cast<DataLibraryJob*>(job);
    DataLibraryUnload();
    DataLibrary = new Magic::Base::DynamicLibrary(std::string());
    Magic::Base::DynamicLibrary::SetDataLibrary(DataLibrary);
    const std::string path = Magic::IO::Path::Normalize(std::string("./resource/") + record->name);
    record->result = DataLibrary->Load(path) ? 1 : 0;
}

void* DataLibGetSymbol(const char* name) {
    return DataLibrary ? DataLibrary->FindSymbol(name) : nullptr;
}

std::size_t DataLibRoom(const void* address) { return DataLibrary ? DataLibrary->RoomAfter(address) : 0; }

namespace {

DataLibraryForget g_forgets[64];
int g_forgetCount;

} // namespace

void DataLibraryForgetRegister(DataLibraryForget forget) {
    if (forget && g_forgetCount < static_cast<int>(std::size(g_forgets))) g_forgets[g_forgetCount++] = forget;
}

void DataLibraryUnload() {
    delete DataLibrary;  // unloads the module and stops it answering GetSymbol
    DataLibrary = nullptr;
    for (int i = 0; i < g_forgetCount; ++i) g_forgets[i]();
}
