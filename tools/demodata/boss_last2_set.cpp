// The final boss's second phase's demo files.
#include "tools/demodata/boss_last2_set.h"

#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/demodata/player_archive_writer.h"
#include "tools/demodata/sound_writer.h"
#include "tools/demodata/stage_data_writer.h"

namespace demodata {

namespace {

// The intro lines 0-3 (by the stage's retries) and the heroes' hints 4-23.
MessageTexts Last2Messages() {
    // Position in this vector is the message number, so the four intro lines must go in before the
    // hints. Hints come in pairs: 4 is "Lead: hint 0.", 5 is "Rival: hint 0." and 23, the last, is
    // "Rival: hint 9.".
    MessageTexts texts;
    for (int i = 0; i < 4; ++i) texts.push_back("This is the end of the line. (" + std::to_string(i) + ")");
    for (int i = 4; i < 24; ++i)
        texts.push_back(std::string(i % 2 ? "Rival" : "Lead") + ": hint " + std::to_string((i - 4) / 2) + ".");
    return texts;
}

} // namespace

// File names are joined straight onto `gdRoot`, so it must end with a path separator. The first
// write that fails stops the later ones, and files already written stay.
bool WriteBossLast2Files(const std::string& gdRoot) {
    constexpr int kRate = 48000;
    bool ok = WriteFile(gdRoot + ModuleStubName("boss_last2"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "stg66_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "ADX/boss_07.adx", AdxEncode(SoundTone(174.6, kRate, 2, kRate), 2, kRate)) &&
              WriteSuperFormArchives(gdRoot);
    // The stage bank: slot 5 with sixteen short tones, slot 6 with three.
    for (const auto& [slot, count] : {std::pair{5, 16}, std::pair{6, 3}}) {
        std::vector<CueData> cues;
        // The slot offset keeps the two banks' tones apart: slot 5 runs from 200 to 575 in steps
        // of 25, slot 6 is 380, 405 and 430.
        for (int i = 0; i < count; ++i)
            cues.push_back({SoundTone(200.0 + 25.0 * i + 180.0 * (slot - 5), kRate / 10, 1, kRate), 1, kRate, false});
        ok = ok && WriteFile(gdRoot + "MLT/se_ac_lb2/" + std::to_string(slot) + ".csb", CueSheetBank(cues));
    }
    static const char kLetters[] = "jefsgi";
    // Six letters in two folders make twelve files, all with the same texts.
    for (const char* l = kLetters; ok && *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0066" + std::string(1, *l) + ".prs", MessageFile(Last2Messages()));
    return ok;
}

} // namespace demodata
