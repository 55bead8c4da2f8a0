// The meteor herd's demo set.
#include "tools/demodata/stage32_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

constexpr std::uint16_t kRows = 93;
constexpr std::uint16_t kGoalRow = 14;
constexpr std::uint16_t kRingRow = 0;
constexpr std::uint16_t kEmeraldRow = 15;
// The hunt's pieces, one in each of its three lists and the only places
// there, so that the hunt chooses all three: the first two on the run (x 30
// and 50 at z 0), the third (of the kind a one-player hunter takes as found)
// at the hunter's start, where every play finds it.
SetRow Piece(int kind, int key, float x) { return HuntPieceRow(kEmeraldRow, kind, key, x, 0.0f); }

// The enemies of the list: each offers itself as a hiding place in the
// hunt's shared list unless its tag (rotation y) is 0xFF.
bool IsEnemyRow(std::uint16_t id) { return (id >= 56 && id <= 60) || id == 92; }

} // namespace

std::vector<SetRow> MeteorHerdStageRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        const float x = -40.0f + 4.0f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        // No enemy carries a piece.
        const std::int16_t tag = IsEnemyRow(id) ? 0xFF : 0;
        if (id == kEmeraldRow) rows.push_back(Piece(8, 2, 0.0f));
        else rows.push_back({id, {0, tag, 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    rows.push_back(Piece(0, 1, 50.0f));
    rows.push_back(Piece(1, 0, 30.0f));
    return rows;
}

bool WriteMeteorHerdStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {{kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg32"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0032_s.bin", SetFile(MeteorHerdStageRows())) &&
              WriteFile(gdRoot + "set0032_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0032.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0032.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg32_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg32_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg32_fog.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0032" + suffix, MessageFile(DemoStageMessages(*l))) &&
                 WriteFile(gdRoot + folder + "eh0032" + suffix, MessageFile(DemoEmeraldHints(*l)));
        ok = ok && WriteFile(gdRoot + "bh0032" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
