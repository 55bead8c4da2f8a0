// The rival battles' demo sets.
#include "tools/demodata/rival_stages_set.h"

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
    const char* bank;  // the sound bank's folder
    const char* music; // the battle track
};

constexpr RivalSet kSets[] = {
    {42, "se_vs_umbrix", "boss_05.adx"},
};

SetRow Row(std::uint16_t id, float x, float y, float z, float p0 = 0.0f) {
    return {id, {0, 0, 0}, {x, y, z}, {p0, 0.0f, 0.0f}};
}

std::string Name(const char* form, int stage) {
    char name[40];
    std::snprintf(name, sizeof name, form, stage);
    return name;
}

// Stage 42's object list rows the set uses.
constexpr std::uint16_t kRing = 2, kItemBox = 5, kHintBox = 15, kGenerator = 25, kFireball = 26;

} // namespace

std::vector<SetRow> RivalStageRows(int stage) {
    if (stage != 42) return {};
    // The generator at the start; rings over the first platforms, a box, a
    // hint box and fireballs over the track further on (each placed again
    // 2400 further once passed).
    std::vector<SetRow> rows = {Row(kGenerator, 0.0f, 0.0f, 0.0f)};
    for (int i = 0; i < 6; ++i) rows.push_back(Row(kRing, 60.0f + 40.0f * static_cast<float>(i), 10.0f, 0.0f));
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
             WriteFile(gdRoot + Name("stg%02d_light.bin", n), LightFile(DemoLights())) &&
             WriteFile(gdRoot + Name("stg%02d_light_gc.bin", n), LightFileExtended(DemoLightsExtended())) &&
             WriteFile(gdRoot + Name("stg%02d_fog.bin", n), FogFile(DemoFog()));
        static const char kLetters[] = "jefsgi";
        for (const char* l = kLetters; ok && *l; ++l) {
            const std::string suffix = std::string(1, *l) + ".prs";
            for (const char* folder : {"Message/", "MessageK/"})
                ok = ok && WriteFile(gdRoot + folder + Name("mh00%02d", n) + suffix, MessageFile(DemoStageMessages(*l)));
            ok = ok && WriteFile(gdRoot + Name("bh00%02d", n) + suffix, MessageFile(DemoHintMessages(*l)));
        }
        for (const char* slot : {"/5.csb", "/6.csb"}) ok = ok && WriteFile(gdRoot + "MLT/" + s.bank + slot, bank);
        ok = ok && WriteFile(gdRoot + "ADX/" + s.music, AdxEncode(SoundTone(349.0, 44100, 2, 44100), 2, 44100));
    }
    return ok;
}

} // namespace demodata
