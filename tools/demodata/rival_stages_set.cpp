// The rival battles' demo sets.
#include "tools/demodata/rival_stages_set.h"

#include <cmath>
#include <cstdio>

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

namespace {

struct RivalSet {
    int stage;
    const char* bank;  // the sound bank's folder; null: the stage loads none
    const char* music; // the battle track
    bool light;        // the stage has a light file of its own
};

constexpr RivalSet kSets[] = {
    {42, "se_vs_umbrix", "boss_05.adx", true}, {20, "se_ac_wb", "boss_03.adx", true},
    {29, nullptr, "boss_03.adx", true},        {33, nullptr, "boss_03.adx", false},
    {56, "se_ac_gf", "boss_03.adx", false},
};

// Each object type of a list once, in two lines across an arena's floor
// (floor height y, lines at z0 +- dz from x0 on, dx apart), after two rings
// before the fighters.
std::vector<SetRow> TwoLines(int rows, float x0, float dx, float y, float z0, float dz, std::uint16_t ring) {
    std::vector<SetRow> out;
    for (int i = 0; i < 2; ++i) out.push_back({ring, {0, 0, 0}, {x0 + 40.0f * static_cast<float>(i + 1), y + 10.0f, z0}, {}});
    for (int id = 0; id < rows; ++id)
        out.push_back({static_cast<std::uint16_t>(id), {0, 0, 0},
                       {x0 + dx * static_cast<float>(id / 2), y, z0 + ((id % 2) ? -dz : dz)}, {}});
    return out;
}

SetRow Row(std::uint16_t id, float x, float y, float z, float p0 = 0.0f) {
    return {id, {0, 0, 0}, {x, y, z}, {p0, 0.0f, 0.0f}};
}

std::string Name(const char* form, int stage) {
    char name[40];
    std::snprintf(name, sizeof name, form, stage);
    return name;
}

// The rival battles' list lengths.
constexpr int kStage20Rows = 56, kStage29Rows = 39, kStage33Rows = 38;

// Stage 42's object list rows the set uses.
constexpr std::uint16_t kRing = 2, kItemBox = 5, kHintBox = 15, kGenerator = 25, kFireball = 26;

} // namespace

std::vector<SetRow> RivalStageRows(int stage) {
    // The rival battles' lists open with the same rows: ring 0.
    if (stage == 20) return TwoLines(kStage20Rows, -150.0f, 9.0f, -150.0f, -20.0f, 110.0f, 0);
    if (stage == 29) return TwoLines(kStage29Rows, -80.0f, 8.0f, -50.0f, -20.0f, 80.0f, 0);
    if (stage == 33) return TwoLines(kStage33Rows, -120.0f, 13.0f, -340.0f, 0.0f, 100.0f, 0);
    // Stage 56's own placement on stage 29's arena: rings in a ring about the
    // centre, a box, and the capsule bomb of stage 29's list.
    if (stage == 56) {
        std::vector<SetRow> rows;
        for (int i = 0; i < 8; ++i) {
            const float a = 0.785398f * static_cast<float>(i);
            rows.push_back(Row(0, 15.0f + 60.0f * std::cos(a), -40.0f, -20.0f + 60.0f * std::sin(a)));
        }
        rows.push_back(Row(11, 15.0f, -50.0f, 60.0f));
        rows.push_back(Row(38, 15.0f, -50.0f, -100.0f));
        return rows;
    }
    if (stage != 42) return {};
    // The generator at the start; rings over the first platforms and, on
    // player 1's line (z = -10, where its start places it), over the
    // fourth, a box, a hint box and fireballs over the track further on
    // (each placed again 2400 further once passed).
    std::vector<SetRow> rows = {Row(kGenerator, 0.0f, 0.0f, 0.0f)};
    for (int i = 0; i < 6; ++i) rows.push_back(Row(kRing, 60.0f + 40.0f * static_cast<float>(i), 10.0f, 0.0f));
    for (int i = 0; i < 5; ++i) rows.push_back(Row(kRing, 900.0f + 40.0f * static_cast<float>(i), 10.0f, -10.0f));
    rows.push_back(Row(kItemBox, 600.0f, 0.0f, -30.0f));
    rows.push_back(Row(kHintBox, 300.0f, 0.0f, 40.0f));
    rows.push_back(Row(kFireball, 1200.0f, 30.0f, 0.0f, 20.0f));
    rows.push_back(Row(kFireball, 2100.0f, 30.0f, -25.0f, 20.0f));
    return rows;
}

bool WriteRivalStageFiles(const std::string& gdRoot) {
    std::vector<CueData> cues;
    for (int i = 0; i < 16; ++i) cues.push_back({SoundTone(280.0 + 45.0 * i, 44100 / 8, 1, 44100), 1, 44100, false});
    const Bytes bank = CueSheetBank(cues);
    bool ok = true;
    for (const RivalSet& s : kSets) {
        const int n = s.stage;
        ok = ok && WriteFile(gdRoot + ModuleStubName(Name("stg%02d", n).c_str()), ModuleStub(0x100)) &&
             WriteFile(gdRoot + Name("set00%02d_s.bin", n), SetFile(RivalStageRows(n))) &&
             WriteFile(gdRoot + Name("set00%02d_u.bin", n), SetFile({Row(kRing, 100.0f, 20.0f, 0.0f)})) &&
             WriteFile(gdRoot + Name("camset00%02d.bin", n), CameraRecordsFile(DemoStageCameraRegions())) &&
             WriteFile(gdRoot + Name("camlin00%02d.bin", n), CameraLinesFile(DemoStageCameraLines())) &&
             WriteFile(gdRoot + Name("stg%02d_fog.bin", n), FogFile(DemoFog()));
        if (s.light)
            ok = ok && WriteFile(gdRoot + Name("stg%02d_light.bin", n), LightFile(DemoLights())) &&
                 WriteFile(gdRoot + Name("stg%02d_light_gc.bin", n), LightFileExtended(DemoLightsExtended()));
        static const char kLetters[] = "jefsgi";
        for (const char* l = kLetters; ok && *l; ++l) {
            const std::string suffix = std::string(1, *l) + ".prs";
            for (const char* folder : {"Message/", "MessageK/"})
                ok = ok && WriteFile(gdRoot + folder + Name("mh00%02d", n) + suffix, MessageFile(DemoStageMessages(*l)));
            ok = ok && WriteFile(gdRoot + Name("bh00%02d", n) + suffix, MessageFile(DemoHintMessages(*l)));
        }
        if (s.bank)
            for (const char* slot : {"/5.csb", "/6.csb"}) ok = ok && WriteFile(gdRoot + "MLT/" + s.bank + slot, bank);
        ok = ok && WriteFile(gdRoot + "ADX/" + s.music, AdxEncode(SoundTone(349.0, 44100, 2, 44100), 2, 44100));
    }
    return ok;
}

} // namespace demodata
