// The guard-robot fights' demo files.
#include "tools/demodata/boss_guardrobo_set.h"

#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

namespace {

// The ring row of the three lists.
constexpr std::uint16_t kRingRow = 6;

} // namespace

// A corner lies about 1.41 times `at` from the middle: 60 gives 85, within a reach of 120, while
// the default 90 gives 127 and would be out of it.
std::vector<SetRow> GuardRoboRows(float at) {
    std::vector<SetRow> rows;
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 ? at : -at;
        const float z = i < 2 ? at : -at;
        rows.push_back({kRingRow, {0, 0, 0}, {x, 10.0f, z}, {0.0f, 0.0f, 0.0f}});
    }
    return rows;
}

bool WriteGuardRoboFiles(const std::string& gdRoot) {
    constexpr int kRate = 48000;
    // The chain stops at the first write that fails, and what was written before it stays.
    bool ok = WriteFile(gdRoot + "ADX/boss_01.adx", AdxEncode(SoundTone(196.0, kRate, 2, kRate), 2, kRate)) &&
              WriteFile(gdRoot + "stg60_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg61_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stgfd_fog.bin", FogFile(DemoFog()));
    const struct {
        const char* module;
        const char* s;
        const char* u;
        const char* messages;
        float rings; // half side of the rings' square
    } modules[] = {
        {"boss_zovozez", "set_b_zovozez_s.bin", "set_b_zovozez_u.bin", "mh0060", 60.0f},
        {"boss_blazer", "SET_B_BLAZER_S.BIN", "SET_B_BLAZER_U.BIN", "mh0061", 90.0f},
        {"boss_shound", "set_b_shound_s.bin", "set_b_shound_u.bin", "mh0062", 90.0f},
    };
    static const char kLetters[] = "jefsgi";
    for (const auto& m : modules) {
        // With ok already false nothing more is written, so one failure ends the work for the
        // remaining modules too. The _u list is written without rows.
        ok = ok && WriteFile(gdRoot + ModuleStubName(m.module), ModuleStub(0x100)) &&
             WriteFile(gdRoot + m.s, SetFile(GuardRoboRows(m.rings))) && WriteFile(gdRoot + m.u, SetFile({}));
        // Each letter gives one file in both folders with the same content, such as mh0060j.prs,
        // which makes twelve files a module.
        for (const char* l = kLetters; ok && *l; ++l)
            for (const char* folder : {"Message/", "MessageK/"})
                ok = ok && WriteFile(gdRoot + folder + m.messages + std::string(1, *l) + ".prs",
                                     MessageFile(DemoGuardRoboHints(*l)));
    }
    // The family's bank: twenty short tones, one a sound of the fights.
    std::vector<CueData> cues;
    // Pitches climb by 30 from 180 to 750, so each cue can be told from the others by ear or by
    // measuring; the order pushed is the cue order in the bank.
    for (int i = 0; i < 20; ++i) cues.push_back({SoundTone(180.0 + 30.0 * i, kRate / 10, 1, kRate), 1, kRate, false});
    ok = ok && WriteFile(gdRoot + "MLT/se_ac_bf/4.csb", CueSheetBank(cues));
    return ok;
}

} // namespace demodata
