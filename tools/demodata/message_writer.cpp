// Message files for the demo data and the tests: the offset table with its
// end mark, the texts, and a small set of texts per language.
#include "tools/demodata/message_writer.h"

#include "tools/demodata/prs_writer.h"

namespace demodata {

// Turns lists of texts into message files and supplies the demo texts for them. MessageFileRaw
// lays out the offset table and the texts, MessageFile compresses the result, and
// WriteMessageFiles does this for six language letters. A text without a value keeps its place in
// the table with offset 0, so the numbers of later messages do not shift.
Bytes MessageFileRaw(const MessageTexts& texts) {
    Bytes out;
    // The first text starts behind the table and its end mark: two texts give 2 * 4 + 4 = 12. If
    // the first is "Hi", the second starts at 12 + 2 + 1 = 15.
    std::uint32_t offset = static_cast<std::uint32_t>(texts.size() * 4 + 4);
    for (const auto& t : texts) {
        PutBE32(out, t ? offset : 0);
        if (t) offset += static_cast<std::uint32_t>(t->size() + 1);
    }
    PutBE32(out, 0xFFFFFFFFu);
    // Must skip the same entries and keep the same order as the loop above, or the offsets no
    // longer match.
    for (const auto& t : texts) {
        if (!t) continue;
        out.insert(out.end(), t->begin(), t->end());
        out.push_back(0);
    }
    return out;
}

Bytes MessageFile(const MessageTexts& texts) { return PrsCompress(MessageFileRaw(texts)); }

std::string LanguageTag(char letter) { return letter == 'e' ? std::string() : std::string("[") + letter + "] "; }

MessageTexts DemoStageMessages(char letter) {
    if (letter == 'j') {
        // Full-width "ＡＢＣ", hiragana "あいう", then two pages with a voice cue.
        return {std::string("\x82\x60\x82\x61\x82\x62 \x82\xA0\x82\xA2\x82\xA4"),
                std::string("\x0CW90 \x82\x60\x82\x61\x0CS12:\x82\x62\x82\x63\n\x82\x64"), std::nullopt};
    }
    const std::string tag = LanguageTag(letter);
    // The literal is split after \x08 because a hex escape takes in all hex digits that follow,
    // and "ff8080" would become part of it.
    return {tag + "Welcome to the test stage.",
            "\x0CW120 " + tag + "Page one.\x0CS12:Page two,\nwith a voice.\x0C:\x08" "ff8080Last page.",
            std::nullopt};
}

MessageTexts DemoSystemMessages(char letter) {
    const std::string tag = LanguageTag(letter);
    MessageTexts texts;
    for (int i = 0; i < 4; ++i) texts.push_back(tag + "Ouch! " + std::to_string(i));
    // The messenger's lines, with the upgrade descriptions of the level-up
    // stands at 50 to 77; the stands show theirs only in a full file.
    for (int i = 4; i < kDemoSystemMessages; ++i) {
        // Message 50 reads "Upgrade 0", message 77 "Upgrade 27", and 78 is a plain line again.
        const bool upgrade = i >= 50 && i < 78;
        texts.push_back(tag + (upgrade ? "Upgrade " + std::to_string(i - 50) + " is yours." : "Line " + std::to_string(i) + "."));
    }
    return texts;
}

MessageTexts DemoHintMessages(char letter) {
    const std::string tag = LanguageTag(letter);
    return {"\t" + tag + "Press the action button\nto read a hint.", "\x0CW60D:" + tag + "A hint of the hunt."};
}

MessageTexts DemoEmeraldHints(char letter) {
    const std::string tag = LanguageTag(letter);
    MessageTexts texts;
    for (int place = 0; place < kDemoHuntPlaces; ++place)
        for (int hint = 1; hint <= 3; ++hint) {
            // Split for the same reason: "D" is a hex digit.
            const std::string lead = hint == 1 && place % 2 == 0 ? "\x0C" "D:" : "";
            texts.push_back(lead + tag + "Place " + std::to_string(place) + ", hint " + std::to_string(hint) + ".");
        }
    return texts;
}

MessageTexts DemoGuardRoboHints(char letter) {
    const std::string tag = LanguageTag(letter);
    return {tag + "Jump as the robot flies at you:\nstrike the cockpit on its top.",
            tag + "In the air your ball shrugs off\nits body; on the ground it hurts.",
            tag + "Hold jump to rise higher, and\njump again before it reaches you."};
}

bool WriteMessageFiles(const std::string& root) {
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"}) {
            if (!WriteFile(root + folder + "mh0000" + suffix, MessageFile(DemoStageMessages(*l))) ||
                !WriteFile(root + folder + "mhsys" + suffix, MessageFile(DemoSystemMessages(*l))) ||
                !WriteFile(root + folder + "eh0000" + suffix, MessageFile(DemoEmeraldHints(*l))))
                return false;
        }
        // Stands outside the folder loop, so it is written once for each language, directly under
        // root.
        if (!WriteFile(root + "bh0000" + suffix, MessageFile(DemoHintMessages(*l)))) return false;
    }
    return true;
}

} // namespace demodata
