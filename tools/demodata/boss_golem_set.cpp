// The golem fight's demo files.
#include "tools/demodata/boss_golem_set.h"

#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

namespace {

// Rows of the golem's object list.
constexpr std::uint16_t kRingRow = 6;
constexpr std::uint16_t kUgokidaiRow = 45;

} // namespace

std::vector<SetRow> BossGolemRows() {
    std::vector<SetRow> rows;
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 ? 260.0f : -260.0f;
        const float z = i < 2 ? 260.0f : -260.0f;
        rows.push_back({kRingRow, {0, 0, 0}, {x, 10.0f, z}, {0.0f, 0.0f, 0.0f}});
    }
    rows.push_back({kUgokidaiRow, {0, 0, 0}, {0.0f, 20.0f, -270.0f}, {1.0f, 0.0f, 0.0f}});
    return rows;
}

bool WriteBossGolemFiles(const std::string& gdRoot) {
    constexpr int kRate = 48000;
    bool ok = WriteFile(gdRoot + ModuleStubName("boss_golem"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set_b_Golem_s.bin", SetFile(BossGolemRows())) &&
              WriteFile(gdRoot + "set_b_Golem_u.bin", SetFile({})) &&
              WriteFile(gdRoot + "ADX/boss_02b.adx", AdxEncode(SoundTone(220.0, kRate, 2, kRate), 2, kRate));
    // The stage bank: sixteen short tones, one a sound of the fight.
    std::vector<CueData> cues;
    for (int i = 0; i < 16; ++i) cues.push_back({SoundTone(200.0 + 40.0 * i, kRate / 10, 1, kRate), 1, kRate, false});
    ok = ok && WriteFile(gdRoot + "MLT/se_ac_sgl/4.csb", CueSheetBank(cues));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0054" + std::string(1, *l) + ".prs",
                                 MessageFile(DemoStageMessages(*l)));
    return ok;
}

} // namespace demodata
