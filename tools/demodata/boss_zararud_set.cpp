// The ghost boss's demo files.
#include "tools/demodata/boss_zararud_set.h"

#include <cmath>

#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

namespace {

constexpr std::uint16_t kRingRow = 6;
constexpr std::uint16_t kLevelUpRow = 32;
// The level-up stand's upgrade (its row of the upgrade table, in scale x):
// the treasure hunter's digging claws.
constexpr float kClawsUpgrade = 12.0f;

// A point at angle a (16-bit units) and radius r about the room's centre (200, 0).
void At(int a, float r, float y, float out[3]) {
    const double t = a * 3.14159265358979 * 2.0 / 65536.0;
    out[0] = static_cast<float>(200.0 + r * std::sin(t));
    out[1] = y;
    out[2] = static_cast<float>(r * std::cos(t));
}

} // namespace

std::vector<SetRow> BossZarArudRows() {
    std::vector<SetRow> rows;
    for (int i = 0; i < 4; ++i) {
        SetRow ring = {kRingRow, {0, 0, 0}, {}, {0.0f, 0.0f, 0.0f}};
        At(0x2000 + i * 0x4000, 195.0f, -30.0f, ring.position);
        rows.push_back(ring);
    }
    // Eight more nearer the pillar and sixteen out by the wall: a fight of
    // four cycles costs more rings than four, and a hunter without one loses
    // a life to any fire.
    for (int i = 0; i < 8; ++i) {
        SetRow ring = {kRingRow, {0, 0, 0}, {}, {0.0f, 0.0f, 0.0f}};
        At(i * 0x2000, 150.0f, -30.0f, ring.position);
        rows.push_back(ring);
    }
    for (int i = 0; i < 16; ++i) {
        SetRow ring = {kRingRow, {0, 0, 0}, {}, {0.0f, 0.0f, 0.0f}};
        At(0x800 + i * 0x1000, 235.0f, -30.0f, ring.position);
        rows.push_back(ring);
    }
    // The claws' stand 30 in from where the hunter is set down (the wall
    // point at 0x1000): a hunter who comes without them (a file that never
    // took them) takes them there; one who has them finds the stand taken.
    SetRow stand = {kLevelUpRow, {0, 0, 0}, {}, {kClawsUpgrade, 2.0f, 0.0f}};
    At(0x1000, 170.0f, -40.0f, stand.position);
    rows.push_back(stand);
    SetRow rising = {kBossZarArudDoorRow, {0, static_cast<std::int16_t>(0x6000 + 0x8000 - 0x10000), 0}, {}, {}};
    At(0x6000, 290.0f, -40.0f, rising.position);
    rows.push_back(rising);
    SetRow sliding = {kBossZarArudDoorRow, {1, static_cast<std::int16_t>(0xA000 - 0x10000), 0}, {}, {}};
    At(0xA000, 290.0f, 20.0f, sliding.position);
    rows.push_back(sliding);
    return rows;
}

bool WriteBossZarArudFiles(const std::string& gdRoot) {
    constexpr int kRate = 48000;
    bool ok = WriteFile(gdRoot + ModuleStubName("boss_zararud"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set_b_ZarArud_s.bin", SetFile(BossZarArudRows())) &&
              WriteFile(gdRoot + "set_b_ZarArud_u.bin", SetFile({})) &&
              WriteFile(gdRoot + "ADX/boss_02a.adx", AdxEncode(SoundTone(174.6, kRate, 2, kRate), 2, kRate));
    // The stage bank: slot 5 with sixteen short tones, slot 6 with four.
    for (const auto& [slot, count] : {std::pair{5, 16}, std::pair{6, 4}}) {
        std::vector<CueData> cues;
        for (int i = 0; i < count; ++i)
            cues.push_back({SoundTone(160.0 + 25.0 * i + 180.0 * (slot - 5), kRate / 10, 1, kRate), 1, kRate, false});
        ok = ok && WriteFile(gdRoot + "MLT/se_ac_kbb/" + std::to_string(slot) + ".csb", CueSheetBank(cues));
    }
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0063" + std::string(1, *l) + ".prs",
                                 MessageFile(DemoStageMessages(*l)));
    return ok;
}

} // namespace demodata
