// Language text files for the demo data and the tests: offset table, strings,
// PRS compression, and the per-language file set.
#include "tools/demodata/text_writer.h"

#include "tools/demodata/prs_writer.h"

namespace demodata {

Bytes TextFileRaw(const std::vector<std::string>& strings) {
    Bytes out;
    std::uint32_t offset = static_cast<std::uint32_t>(strings.size() * 4);
    for (const std::string& s : strings) {
        PutBE32(out, offset);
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

bool WriteLanguageTexts(const std::string& root) {
    static const char kLetters[] = "jefsgi";
    for (const char* letter = kLetters; *letter; ++letter) {
        const std::string suffix = std::string("_") + *letter + ".prs";
        const std::string tag = std::string("[") + *letter + "] ";
        if (!WriteFile(root + "Message/text" + suffix,
                       TextFile({tag + "Jump: A button", tag + "Action: B button"})) ||
            !WriteFile(root + "MessageK/text" + suffix,
                       TextFile({tag + "Jump: Space", tag + "Action: Ctrl"})) ||
            !WriteFile(root + "mcwarn" + suffix,
                       TextFile({tag + "Saving. Please wait.", tag + "Save failed."})))
            return false;
    }
    return true;
}

} // namespace demodata
