// The files both golem arenas write, each under its module's names.
#include "tools/demodata/golem_arena_writer.h"

#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

bool WriteGolemArenaFiles(const std::string& gdRoot, const GolemArenaFiles& f, const std::vector<SetRow>& rows) {
    constexpr int kRate = 48000;
    bool ok = WriteFile(gdRoot + ModuleStubName(f.module), ModuleStub(0x100)) &&
              WriteFile(gdRoot + f.setS, SetFile(rows)) && WriteFile(gdRoot + f.setU, SetFile({})) &&
              WriteFile(gdRoot + "ADX/boss_02b.adx", AdxEncode(SoundTone(220.0, kRate, 2, kRate), 2, kRate));
    // The stage bank: sixteen short tones, one a sound of the fight.
    std::vector<CueData> cues;
    for (int i = 0; i < 16; ++i) cues.push_back({SoundTone(200.0 + 40.0 * i, kRate / 10, 1, kRate), 1, kRate, false});
    ok = ok && WriteFile(gdRoot + "MLT/" + f.bankCues, CueSheetBank(cues));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + f.messages + std::string(1, *l) + ".prs",
                                 MessageFile(DemoStageMessages(*l)));
    return ok;
}

} // namespace demodata
