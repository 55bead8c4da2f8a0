// A loaded library, and the program-wide symbol look-up on the data library.
// Libraries here are the game's data DLLs: mapped as data (platform/pe), their
// exports found by name, none of their code run.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace platform::pe {
class Image;
}

namespace Magic::Base {

class DynamicLibrary {
public:
    // Loads the library at `path` (a game path); an empty path loads nothing.
    explicit DynamicLibrary(const std::string& path);
    // Unloads the library; when this is the data library, it stops being one.
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads the library at `path` in place of any loaded one. An empty path
    // loads nothing and answers false, leaving the current state as it is.
    // A file that cannot be loaded is reported in the log.
    bool Load(const std::string& path);
    void Unload();
    bool IsLoaded() const { return module_ != nullptr; }
    const std::string& GetPath() const { return path_; }

    // The address this library exports as data under `name`; null when it
    // holds no module or exports no data under that name.
    void* FindSymbol(const char* name) const;
    // The bytes of the mapped module from `address` to its end: how far a
    // table found in it may be read. 0 for an address outside it.
    std::size_t RoomAfter(const void* address) const;

    // The data library's export under `name` (see SetDataLibrary); null when
    // there is no data library or it holds no module.
    static void* GetSymbol(const char* name);
    // Makes `library` the one GetSymbol answers for; null for none.
    static void SetDataLibrary(DynamicLibrary* library);

private:
    std::unique_ptr<platform::pe::Image> module_;
    std::string path_;
};

} // namespace Magic::Base
