// The bat hunter's space stage demo sets: one of each object type in two
// lines, the enemies carrying no hunt piece, and the hunt's hiding places of
// its first two lists on the MadBox's way from the start; its third list
// holds the pieces the trucks carry.
#include "tools/demodata/stage44_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace demodata {

namespace {

constexpr std::uint16_t kRows = 93;
constexpr std::uint16_t kGoalRow = 14;
constexpr std::uint16_t kRingRow = 0;
constexpr std::uint16_t kPieceRow = 15;
constexpr std::uint16_t kEnemyRows[] = {55, 56, 57, 58, 59, 61, 62, 89, 90, 91};

bool WriteStage(const std::string& gdRoot, int stage) {
    const std::string nn = std::to_string(stage);
    const std::string id = "00" + nn;
    const std::vector<SetRow> extra = {{kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg" + nn), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set" + id + "_s.bin", SetFile(SpaceHuntStageRows())) &&
              WriteFile(gdRoot + "set" + id + "_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset" + id + ".bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin" + id + ".bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg" + nn + "_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg" + nn + "_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg" + nn + "_fogA.bin", FogFile(DemoFog())) &&
              WriteFile(gdRoot + "stg" + nn + "_fogB.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh" + id + suffix, MessageFile(DemoStageMessages(*l))) &&
                 WriteFile(gdRoot + folder + "eh" + id + suffix, MessageFile(DemoEmeraldHints(*l)));
        ok = ok && WriteFile(gdRoot + "bh" + id + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace

std::vector<SetRow> SpaceHuntStageRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        if (id == kPieceRow) continue;
        const float x = -40.0f + 4.0f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        // An enemy carries no hunt piece with tag 0xFF in rotation y (of any
        // other tag it offers itself as a hiding place in the shared list).
        const bool enemy = std::find(std::begin(kEnemyRows), std::end(kEnemyRows), id) != std::end(kEnemyRows);
        rows.push_back({id, {0, static_cast<std::int16_t>(enemy ? 0xFF : 0), 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    // The hunt's hiding places: one of the first list and one of the second,
    // on the MadBox's way from the start (toward +z along x = 0, then toward
    // -x along z = 200), so that a hunter who rides it from the start takes
    // both.
    for (const auto& [kind, key, x, z] : {std::tuple{1, 0, 0.0f, 120.0f}, std::tuple{0, 1, -50.0f, 200.0f}})
        rows.push_back({kPieceRow, {static_cast<std::int16_t>(kind << 8 | key), 0, 0}, {x, 6.0f, z}, {0.0f, 9.0f, 0.0f}});
    return rows;
}

bool WriteSpaceHuntStageFiles(const std::string& gdRoot) {
    return WriteStage(gdRoot, kSpaceHuntStage) && WriteStage(gdRoot, kSpaceHunt2PStage);
}

} // namespace demodata
