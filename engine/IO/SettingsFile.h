// Text settings files: "[section]" headers and key=value lines, with "#" and
// "//" comment lines. Entries are kept under "section&key".
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace Magic::IO {

class SettingsFile {
public:
    // Results of LoadFile, Load, GetInt and Get.
    enum Status : int {
        kNotNumeric = 0, // the value is not a number; the result keeps the default
        kNotLoaded = 1,
        kAbsent = 2,
        kEmptyName = 3,  // the section or the key is empty
        kOk = 4,
        kNotOpened = 5,
    };

    SettingsFile() = default;
    // Writes the file back when it is still marked modified (see Save); a
    // failure is reported in the log, as nobody is left to hear the result.
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Normalises the path and loads it: kOk when read, kNotOpened otherwise.
    int LoadFile(std::string_view path);
    // Loads the path as given; an empty path answers kNotOpened and changes nothing.
    // Entries of the file are added to (or replace) those already held. The
    // entries under a section whose name holds "&" are refused (the log names
    // it): they could not be written back under the same name.
    int Load(std::string_view path);

    // The value as an int: 1 to 5 characters with at least one digit, read as
    // a stream reads an int. `result` is set to the default first.
    int GetInt(std::string_view section, std::string_view key, int defaultValue, int* result) const;
    // The value as text; `value` is left alone unless kOk.
    int Get(std::string_view section, std::string_view key, std::string* value) const;

    // Sets an entry and marks the file modified. False (nothing changes) for a
    // section, key or value that would not read back as given: empty names or
    // values, blanks around them, line breaks, "[", "]" or "&" in a section, "="
    // in a key, or a line that reads as a header.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // Writes every entry to the path of the last load, grouped under their
    // section headers, through a temporary file renamed into place; a key that
    // begins with "#" or "//" is written after a space so it is not read back
    // as a comment. True when written, and the file is no longer marked
    // modified; false with nothing changed on disk (and the mark kept) otherwise.
    bool Save();

    void SetModified(bool modified) { modified_ = modified; }
    bool IsModified() const { return modified_; }
    bool IsLoaded() const { return loaded_; }
    const std::string& GetPath() const { return path_; }
    const std::map<std::string, std::string>& GetEntries() const { return entries_; }

    // The text without leading and trailing blanks; a null or empty `blanks`
    // means space, tab, carriage return and line feed.
    static std::string Trim(std::string_view text, const char* blanks = nullptr);

private:
    void ParseLine(const std::string& line, std::string* section, bool* refused);

    std::map<std::string, std::string> entries_;
    std::string path_;
    bool loaded_ = false;
    bool modified_ = false;
};

} // namespace Magic::IO
