// Language text files for the demo data and the tests: offset table, strings,
// PRS compression, and the per-language file set.
#include "tools/demodata/text_writer.h"

#include "tools/demodata/mcwarn_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/prs_writer.h"

namespace demodata {

// Builds the game's text files in memory and writes the demo set for six language letters. Each
// file is an offset table followed by NUL-terminated strings, with offsets counted from the start
// of the unpacked data. The table therefore has to be sized before the first string is placed.
// WriteLanguageTexts feeds both builders, and packing comes last because the offsets describe
// unpacked bytes.
Bytes TextFileRaw(const std::vector<std::string>& strings) {
    Bytes out;
    std::uint32_t offset = static_cast<std::uint32_t>(strings.size() * 4);
    for (const std::string& s : strings) {
        PutBE32(out, offset);
        // The extra byte is the terminator: "AB" and "C" get offsets 8 and 11, and the file is 13
        // bytes.
        offset += static_cast<std::uint32_t>(s.size() + 1);
    }
    for (const std::string& s : strings) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    }
    return out;
}

Bytes TextFile(const std::vector<std::string>& strings) {
    return PrsCompress(TextFileRaw(strings));
}

Bytes MissionFile(const std::vector<std::pair<int, std::string>>& entries) {
    int last = -1;
    for (const auto& e : entries) last = e.first > last ? e.first : last;
    // Sized by the highest key, not the entry count: keys 0, 1, 3 and 4 give 20 bytes, and slot 2
    // stays 0. No entries give an empty table. Keys must not be negative, since they index `out`
    // directly.
    const std::size_t table = static_cast<std::size_t>(last + 1) * 4;
    Bytes out(table, 0);
    for (const auto& e : entries) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        // Patches the slot high byte first. A repeated key leaves its slot pointing at the later
        // string.
        for (int b = 0; b < 4; ++b) out[static_cast<std::size_t>(e.first) * 4 + b] = static_cast<unsigned char>(offset >> (24 - 8 * b));
        out.insert(out.end(), e.second.begin(), e.second.end());
        out.push_back(0);
    }
    return PrsCompress(out);
}

bool WriteLanguageTexts(const std::string& root) {
    static const char kLetters[] = "jefsgi";
    for (const char* letter = kLetters; *letter; ++letter) {
        const std::string suffix = std::string("_") + *letter + ".prs";
        const std::string tag = LanguageTag(*letter);
        if (!WriteFile(root + "Message/text" + suffix,
                       TextFile({tag + "Jump: A button", tag + "Action: B button"})) ||
            !WriteFile(root + "MessageK/text" + suffix,
                       TextFile({tag + "Jump: Space", tag + "Action: Ctrl"})) ||
            !WriteFile(root + "mcwarn" + suffix,
                       TextFile(McWarnTexts(tag))))
            return false;
        // The test stage's five missions; the fourth is the time limit.
        const char upper = static_cast<char>(*letter - 'a' + 'A');
        // The %d:%02d goes into the file as plain text; nothing is formatted here.
        const Bytes missions = MissionFile({{0, tag + "Collect 100 rings!"},
                                            {1, tag + "Reach the goal!"},
                                            {3, tag + "Clear within %d:%02d!"},
                                            {4, tag + "Find the hidden item!"}});
        if (!WriteFile(root + "Message/MISSION" + upper + ".PRS", missions) ||
            !WriteFile(root + "MessageK/MISSION" + upper + ".PRS", missions))
            return false;
    }
    return true;
}

} // namespace demodata
