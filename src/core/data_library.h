// The data library: the separate library file of the game's fixed data tables
// (land tables, object trees, object lists and the like), loaded once at
// start-up and asked for tables by exported name.
#pragma once
#include <cstddef>

namespace Magic::Base {
class DynamicLibrary;
}

// The program-wide holder of the library object, or null.
extern Magic::Base::DynamicLibrary* DataLibrary;

// The library file, under "./resource/".
extern const char DataLibraryFileName[];

// The record of a loading job: the library name in, 1 (loaded) or 0 out.
struct DataLibraryJob {
    const char* name;
    int result;
};

// Loads (or reloads) the library as an asynchronous job; 1 when it is loaded, else 0.
int DataLibraryLoad();
// The job's work, on its worker thread: replaces the holder's object with a
// new one and loads the library into it. `job` is a DataLibraryJob.
void DataLibraryLoadJob(void* job);
// The address the library exports under `name`; null when there is no
// library object, it holds no module, or the name is not exported as data.
void* DataLibGetSymbol(const char* name);
// The bytes of the loaded library from `address` (an export) to its end: how
// far a table ended by a marker may be read. 0 outside it or without one.
std::size_t DataLibRoom(const void* address);
// Unloads the library and frees its object (at game exit).
void DataLibraryUnload();

// Whoever keeps addresses of the library's tables registers, once, a
// function that forgets them (at static initialisation); every unload and
// every reload runs them all, so no address outlives the library it came
// from. Up to 64.
using DataLibraryForget = void (*)();
void DataLibraryForgetRegister(DataLibraryForget forget);
