// The final boss's first phase's demo files.
#include "tools/demodata/boss_last1_set.h"

#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

namespace {

// Rows of the module's object list.
constexpr std::uint16_t kRingRow = 6;
constexpr std::uint16_t kSparkRow = 46;

} // namespace

// Four rings on the corners of a square of half side 120, then the two spark rows.
std::vector<SetRow> BossLast1Rows() {
    std::vector<SetRow> rows;
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 ? 120.0f : -120.0f;
        const float z = i < 2 ? 120.0f : -120.0f;
        rows.push_back({kRingRow, {0, 0, 0}, {x, 10.0f, z}, {0.0f, 0.0f, 0.0f}});
    }
    // The sparks mirror each other in x and both stand on the positive z side, outside the square
    // of rings.
    rows.push_back({kSparkRow, {0, 0, 0}, {200.0f, 0.0f, 200.0f}, {0.0f, 0.0f, 0.0f}});
    rows.push_back({kSparkRow, {0, 0, 0}, {-200.0f, 0.0f, 200.0f}, {0.0f, 0.0f, 0.0f}});
    return rows;
}

bool WriteBossLast1Files(const std::string& gdRoot) {
    constexpr int kRate = 48000;
    // Later steps also test ok, so after a failure here no bank or message file is written.
    bool ok = WriteFile(gdRoot + ModuleStubName("boss_last1"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set_b_Last1_s.bin", SetFile(BossLast1Rows())) &&
              WriteFile(gdRoot + "set_b_Last1_u.bin", SetFile({})) &&
              WriteFile(gdRoot + "stgbl1_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "ADX/boss_06.adx", AdxEncode(SoundTone(196.0, kRate, 2, kRate), 2, kRate));
    // The stage bank: slot 5 with sixteen short tones, slot 6 with four.
    for (const auto& [slot, count] : {std::pair{5, 16}, std::pair{6, 4}}) {
        // Made afresh for each slot, or slot 6 would also carry the sixteen cues of slot 5.
        std::vector<CueData> cues;
        // Slot 5 runs from 180 to 630 and slot 6, shifted by 200, from 380 to 470. The steps of 30
        // never meet, so no pitch occurs in both slots.
        for (int i = 0; i < count; ++i)
            cues.push_back({SoundTone(180.0 + 30.0 * i + 200.0 * (slot - 5), kRate / 10, 1, kRate), 1, kRate, false});
        ok = ok && WriteFile(gdRoot + "MLT/se_ac_lb1/" + std::to_string(slot) + ".csb", CueSheetBank(cues));
    }
    static const char kLetters[] = "jefsgi";
    // Testing ok here ends the loop at the first failed write; a full run leaves six files in each
    // folder.
    for (const char* l = kLetters; ok && *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0065" + std::string(1, *l) + ".prs",
                                 MessageFile(DemoStageMessages(*l)));
    return ok;
}

} // namespace demodata
