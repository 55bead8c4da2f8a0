// The versus stages' demo sets: one table of per-stage names and object rows.
#include "tools/demodata/versus_stages_set.h"

#include <cstdio>

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/demodata/picture_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

namespace {

struct VersusSet {
    int stage;
    std::vector<std::uint16_t> objects; // object types placed once beside the run
    const char* fog;                    // null: none
    const char* hints;                  // emerald hints, null: none
    const char* hintBox;                // null: none
    const char* bank;                   // the sound bank's folder
    const char* music;                  // the battle track, null: none
    float params = 0.0f;                // the placed objects' first two parameters
    const char* landMap = nullptr;      // the value-map picture, null: none
    std::vector<SetRow> special = {};   // rows that need their own rotation or parameters
};

const std::vector<VersusSet>& Sets() {
    static const std::vector<VersusSet> sets = {
        {47, {63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 80, 81, 83, 86, 87, 88}, "stg23_fog.bin", nullptr,
         nullptr, "se_ac_hb", "btl_hb.adx"},
        {54, {19, 20, 27, 65, 66, 67, 68, 69, 70}, nullptr, nullptr, nullptr, "se_ac_pc", "btl_pc.adx"},
        {58, {56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 73, 74, 75, 89, 90, 91, 92}, "stg58_fog.bin",
         nullptr, "bh0058", "se_ac_ig", "btl_ig.adx"},
        {41, {53, 58, 59, 63, 64, 65, 66, 67, 68, 69, 70, 72, 74, 83}, "stg41_fog.bin", "eh0041", "bh0041", "se_ac_wc",
         "w_canyon.adx"},
        {45, {35, 36, 37, 38, 39, 40, 41, 42, 43, 44}, nullptr, nullptr, nullptr, "se_ac_so", "btl_so.adx"},
        // The near car manager (row 96) starts within 300 of a player: it stands first.
        {52, {96, 59, 60, 61, 62, 63, 65, 66, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 86, 87, 88, 89,
              92, 94, 95, 97, 98, 99, 101},
         "stg52_fog.bin", nullptr, nullptr, "se_ac_dtr", "btl_ce.adx", 1.0f, "short2p_city.BMP"},
        // The lagoon's music, fog and hints are stage 18's files.
        {46, {66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 78, 80, 85, 86, 87, 97, 98}, nullptr, nullptr, "bh0046",
         "se_ac_dl", nullptr, 0.0f, nullptr,
         // Three hiding places for the hunt's pieces (ids 0 to 2), two flocks
         // of three by the start (swing 0x800, radius 10), a fish school and a
         // current of radius 30, 100 high.
         {{15, {0, 0, 0}, {150.0f, 10.0f, 60.0f}, {0.0f, 0.0f, 0.0f}},
          {15, {1, 0, 0}, {170.0f, 10.0f, -60.0f}, {0.0f, 0.0f, 0.0f}},
          {15, {2, 0, 0}, {190.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
          {82, {0x800, 0, 3}, {40.0f, 20.0f, 40.0f}, {10.0f, 0.0f, 0.0f}},
          {99, {0x800, 0, 3}, {40.0f, 20.0f, -40.0f}, {10.0f, 0.0f, 0.0f}},
          {81, {0, 0, 5}, {-60.0f, 20.0f, 40.0f}, {20.0f, 10.0f, 20.0f}},
          {62, {1, 0, 0}, {-60.0f, 0.0f, 0.0f}, {30.0f, 100.0f, 30.0f}}}},
    };
    return sets;
}

const VersusSet* SetOf(int stage) {
    for (const VersusSet& s : Sets())
        if (s.stage == stage) return &s;
    return nullptr;
}

SetRow Row(std::uint16_t id, float x, float y, float z, float p01 = 0.0f) {
    return {id, {0, 0, 0}, {x, y, z}, {p01, p01, 0.0f}};
}

std::string Name(const char* form, int stage) {
    char name[40];
    std::snprintf(name, sizeof name, form, stage);
    return name;
}

} // namespace

std::vector<int> VersusStages() {
    std::vector<int> stages;
    for (const VersusSet& s : Sets()) stages.push_back(s.stage);
    return stages;
}

std::vector<SetRow> VersusStageRows(int stage) {
    const VersusSet* set = SetOf(stage);
    if (!set) return {};
    std::vector<SetRow> rows = {Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 20.0f)};
    int n = 0;
    for (const std::uint16_t id : set->objects) {
        rows.push_back(Row(id, -40.0f + 25.0f * static_cast<float>(n / 2), 0.0f, (n % 2) ? -100.0f : 100.0f, set->params));
        ++n;
    }
    rows.insert(rows.end(), set->special.begin(), set->special.end());
    return rows;
}

bool WriteVersusStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    std::vector<CueData> cues;
    for (int i = 0; i < 16; ++i) cues.push_back({SoundTone(300.0 + 50.0 * i, 44100 / 8, 1, 44100), 1, 44100, false});
    const Bytes bank = CueSheetBank(cues);
    bool ok = true;
    for (const VersusSet& s : Sets()) {
        const int n = s.stage;
        ok = ok && WriteFile(gdRoot + ModuleStubName(Name("stg%02d", n).c_str()), ModuleStub(0x100)) &&
             WriteFile(gdRoot + Name("camset00%02d.bin", n), CameraRecordsFile(DemoStageCameraRegions())) &&
             WriteFile(gdRoot + Name("camlin00%02d.bin", n), CameraLinesFile(DemoStageCameraLines())) &&
             WriteFile(gdRoot + Name("stg%02d_light.bin", n), LightFile(DemoLights())) &&
             WriteFile(gdRoot + Name("stg%02d_light_gc.bin", n), LightFileExtended(DemoLightsExtended()));
        for (const char* form : {"set00%02d", "set00%02d_2p"})
            ok = ok && WriteFile(gdRoot + Name(form, n) + "_s.bin", SetFile(VersusStageRows(n))) &&
                 WriteFile(gdRoot + Name(form, n) + "_u.bin", SetFile(extra));
        if (s.fog) ok = ok && WriteFile(gdRoot + s.fog, FogFile(DemoFog()));
        // Black and yellow: no value and the map's first class.
        if (s.landMap)
            ok = ok && WriteFile(gdRoot + s.landMap, PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFF00}));
        static const char kLetters[] = "jefsgi";
        for (const char* l = kLetters; ok && *l; ++l) {
            const std::string suffix = std::string(1, *l) + ".prs";
            for (const char* folder : {"Message/", "MessageK/"}) {
                ok = ok && WriteFile(gdRoot + folder + Name("mh00%02d", n) + suffix, MessageFile(DemoStageMessages(*l)));
                if (s.hints) ok = ok && WriteFile(gdRoot + folder + s.hints + suffix, MessageFile(DemoEmeraldHints(*l)));
            }
            if (s.hintBox) ok = ok && WriteFile(gdRoot + s.hintBox + suffix, MessageFile(DemoHintMessages(*l)));
        }
        for (const char* slot : {"/5.csb", "/6.csb"}) ok = ok && WriteFile(gdRoot + "MLT/" + s.bank + slot, bank);
        if (s.music)
            ok = ok && WriteFile(gdRoot + "ADX/" + s.music, AdxEncode(SoundTone(392.0 + 10.0 * n, 44100, 2, 44100), 2, 44100));
    }
    return ok;
}

} // namespace demodata
