// The karate stage's demo files: short numbered texts for its messages,
// names of our own for its opponents, and tones for its music.
#include "tools/demodata/karate_set.h"

#include "tools/demodata/kinder_rooms_set.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

// Makes the karate stage's message texts, packs its opponents' names into an offset table and
// writes both with six tones as music. WriteKarateFiles drives the rest: it wraps KarateMessages
// once per folder and language letter, then recodes the plain names with KinderNameBytes before
// KarateNameFile packs them. One flag runs through all the writes, so the first failure keeps
// later files from being written and comes back as false.
MessageTexts KarateMessages(char letter) {
    const std::string tag = LanguageTag(letter);
    MessageTexts texts;
    for (int n = 0; n < kKarateMessages; ++n)
        texts.push_back(tag + "karate " + std::to_string(n) + ".");
    texts[0] = tag + "Welcome to the karate hall.";
    texts[1] = tag + "Fight the ladder of opponents.";
    texts[4] = tag + "Leave the hall.";
    texts[12] = tag + "Both players, choose a creature.";
    texts[16] = tag + "Choose a course.";
    texts[21] = tag + "Choose the creature that will fight.";
    texts[27] = tag + "Ready? Press confirm to begin.";
    return texts;
}

// The position is the name index, so the list must stay at kKarateNames entries.
std::vector<std::string> KarateOpponentNames() {
    return {"Pebble", "Sprout", "Bolt",  "Nutmeg", "Rumble", "Dash",   "Ember", "Gale",  "Moss",
            "Quill",  "Tusk",   "Flint", "Zephyr", "Boulder", "Comet", "Thorn", "Sable", "Brisk",
            "Cinder", "Onyx",   "Vale",  "Rook",   "Ivy",    "Slate",  "Blaze", "Crag",  "Dusk"};
}

Bytes KarateNameFile(const std::vector<std::string>& names) {
    // The table's room comes first, so out.size() is already the offset of the next name: 27 names
    // take 108 bytes, the first name starts at 108, and six letters with their zero put the second
    // at 115.
    Bytes out(4 * names.size(), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        for (int b = 0; b < 4; ++b)
            out[4 * i + b] = static_cast<unsigned char>(offset >> (24 - 8 * b));
        out.insert(out.end(), names[i].begin(), names[i].end());
        out.push_back(0);
    }
    return out;
}

bool WriteKarateFiles(const std::string& gdRoot) {
    static const char kLetters[] = "jefsgi";
    bool ok = true;
    for (const char* folder : {"Message/", "MessageK/"})
        for (const char* l = kLetters; ok && *l; ++l)
            ok = WriteFile(gdRoot + folder + "msgVobiKarate_" + *l + ".prs", MessageFile(KarateMessages(*l)));
    std::vector<std::string> names;
    for (const std::string& plain : KarateOpponentNames())
        names.push_back(KinderNameBytes(plain));
    const Bytes file = KarateNameFile(names);
    ok = ok && WriteFile(gdRoot + "MsgVobiKarateName_j.bin", file) && WriteFile(gdRoot + "MsgVobiKarateName_e.bin", file);
    constexpr int kRate = 48000;
    double hz = 330.0;
    for (const char* track : {"c_btl_sl.adx", "c_btl_gm.adx", "c_btl_wn.adx", "c_btl_ls.adx", "c_btl_dr.adx",
                              "c_btl_ch.adx"}) {
        ok = ok && WriteFile(gdRoot + "ADX/" + track, AdxEncode(SoundTone(hz, kRate / 2, 2, kRate, 0.2), 2, kRate));
        // Each track sounds a tenth higher than the one before: 330, 363, 399.3 Hz and so on.
        hz *= 1.1;
    }
    return ok;
}

} // namespace demodata
