// Reading and writing of text settings files. Writing goes through a temporary
// file renamed into place, so a settings file is never left half-written.
#include "engine/IO/SettingsFile.h"

#include "engine/Base/Log.h"
#include "engine/IO/File.h"
#include "engine/IO/Path.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace Magic::IO {

namespace {
constexpr const char* kDefaultBlanks = " \t\r\n";
constexpr const char* kLogSource = "SettingsFile";

// Entries are kept under "section&key" and written back split at the first
// "&", so a section name holding one would come back under another name.
bool IsStorableSection(std::string_view section) { return section.find('&') == std::string_view::npos; }

std::string CombinedKey(std::string_view section, std::string_view key) {
    std::string combined(section);
    combined += '&';
    combined += key;
    return combined;
}

bool IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }

bool HasLineEnd(std::string_view text) { return std::any_of(text.begin(), text.end(), IsLineEnd); }

// A line with both "[" and "]" names a section, unless the "[" directly follows
// the "]". Sets `name` to the text between them when it does.
bool ReadsAsHeader(std::string_view line, std::string* name) {
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos || open == close + 1) return false;
    const std::size_t first = std::min(open, close) + 1;
    const std::size_t last = std::max(open, close);
    if (name) *name = SettingsFile::Trim(line.substr(first, last - first));
    return true;
}

bool IsComment(std::string_view line) { return line.starts_with('#') || line.starts_with("//"); }

// Stream extraction of an int: blanks skipped, optional sign, digits up to the
// first other character; false when no digit follows.
bool ExtractInt(std::string_view text, int* value) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    long long n = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) n = n * 10 + (text[i] - '0');
    *value = static_cast<int>(negative ? -n : n);
    return true;
}

// Values of one to five characters with a digit are numbers (so at most 99999).
bool LooksNumeric(std::string_view value) {
    if (value.empty() || value.size() > 5) return false;
    return std::any_of(value.begin(), value.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Non-empty, no blanks around it and no line break: a name that reads back as written.
bool IsPlainText(std::string_view text) {
    return !text.empty() && !HasLineEnd(text) && SettingsFile::Trim(text) == text;
}
} // namespace

SettingsFile::~SettingsFile() {
    if (!modified_ || path_.empty() || entries_.empty()) return;
    if (!Save()) Base::Log(Base::kLogError, kLogSource, "cannot write the settings file %s", path_.c_str());
}

std::string SettingsFile::Trim(std::string_view text, const char* blanks) {
    if (!blanks || !*blanks) blanks = kDefaultBlanks;
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

int SettingsFile::LoadFile(std::string_view path) { return Load(Path::Normalize(path)); }

int SettingsFile::Load(std::string_view path) {
    if (path.empty()) return kNotOpened;
    File file;
    loaded_ = file.Open(path, File::kRead);
    path_.assign(path);
    if (!loaded_) return kNotOpened;
    const std::size_t size = file.GetSize();
    loaded_ = size != File::kInvalidSize && file.Rewind();
    if (!loaded_) return kNotOpened;

    std::vector<char> text(size + 1, '\0');
    std::size_t got = 0;
    file.Read(text.data(), size, &got);
    text[got] = '\0';

    std::string section;
    bool refused = false;
    std::string line;
    for (std::size_t i = 0; i <= got; ++i) {
        if (IsLineEnd(text[i])) {
            ParseLine(line, &section, &refused);
            line.clear();
        } else {
            line.push_back(text[i]);
        }
    }
    return kOk;
}

void SettingsFile::ParseLine(const std::string& line, std::string* section, bool* refused) {
    if (ReadsAsHeader(line, section)) {
        *refused = !IsStorableSection(*section);
        if (*refused)
            Base::Log(Base::kLogWarning2, kLogSource, "%s: the entries of section \"%s\" are skipped (\"&\" in its name)",
                      path_.c_str(), section->c_str());
        return;
    }
    if (*refused || line.empty() || IsComment(line)) return;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return;
    std::string key = Trim(std::string_view(line).substr(0, eq));
    std::string value = Trim(std::string_view(line).substr(eq + 1));
    if (key.empty() || value.empty()) return;
    entries_[CombinedKey(*section, key)] = std::move(value);
}

int SettingsFile::Get(std::string_view section, std::string_view key, std::string* value) const {
    if (!loaded_) return kNotLoaded;
    if (section.empty() || key.empty()) return kEmptyName;
    const auto it = entries_.find(CombinedKey(section, key));
    if (it == entries_.end()) return kAbsent;
    if (value) *value = it->second;
    return kOk;
}

int SettingsFile::GetInt(std::string_view section, std::string_view key, int defaultValue, int* result) const {
    if (result) *result = defaultValue;
    std::string value;
    const int status = Get(section, key, &value);
    if (status != kOk) return status;
    int number = 0;
    if (!LooksNumeric(value) || !ExtractInt(value, &number)) return kNotNumeric;
    if (result) *result = number;
    return kOk;
}

bool SettingsFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    if (!IsPlainText(section) || !IsPlainText(key) || !IsPlainText(value)) return false;
    if (!IsStorableSection(section) || section.find_first_of("[]") != std::string_view::npos) return false;
    if (key.find('=') != std::string_view::npos) return false;
    std::string line(key);
    line += '=';
    line += value;
    if (ReadsAsHeader(line, nullptr)) return false;
    entries_[CombinedKey(section, key)] = std::string(value);
    modified_ = true;
    return true;
}

bool SettingsFile::Save() {
    if (path_.empty()) return false;
    std::string text;
    std::string previous;
    bool first = true;
    for (const auto& [combined, value] : entries_) {
        const std::size_t amp = combined.find('&');
        const std::string_view section = std::string_view(combined).substr(0, amp);
        const std::string_view key = std::string_view(combined).substr(amp + 1);
        if (first || section != previous) {
            text += '[';
            text += section;
            text += "]\n";
            previous.assign(section);
            first = false;
        }
        // Comment markers count only at the first character, so a key that
        // begins with one is written after a space and still reads back.
        const std::string plainKey = Trim(key);
        if (IsComment(plainKey)) text += ' ';
        text += plainKey;
        text += '=';
        text += value;
        text += '\n';
    }
    if (!WriteFileReplacing(path_, text.data(), text.size())) return false;
    modified_ = false;
    return true;
}

} // namespace Magic::IO
