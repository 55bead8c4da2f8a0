#include "tools/demodata/stage07_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

constexpr int kRows = 111;
constexpr std::uint16_t kSwitchRow = 5, kRaftRow = 41, kRingRow = 0;
// The goal ring stands high above its place: a hunt stage ends with its
// third piece, never at a ring.
constexpr std::uint16_t kGoalRow = 13;
constexpr std::uint16_t kPieceRow = 14, kFarPieceRow = 86;

// The enemies of the list: each offers itself as a hiding place in the
// hunt's shared list unless its tag (rotation y) is 0xFF.
bool IsEnemyRow(std::uint16_t id) { return id == 32 || id == 33 || id == 34 || id == 87 || id == 89 || id == 90; }

// A hunt piece of `row` on the run (z 0).
SetRow Piece(std::uint16_t row, int kind, int key, float x) { return HuntPieceRow(row, kind, key, x, 0.0f); }

} // namespace

std::vector<SetRow> Stage07HuntRows() {
    // The treasure hunt's only hiding places, one in each of its three lists,
    // on the run from the start (x 30, 50 and 70 at z 0): the hunt chooses
    // all three and a player running the line takes them in turn. The third
    // is of the kind a one-player hunter takes as it finds it.
    std::vector<SetRow> rows = {Piece(kPieceRow, 1, 0, 30.0f), Piece(kPieceRow, 0, 1, 50.0f),
                                Piece(kFarPieceRow, 8, 2, 70.0f)};
    for (SetRow row : Stage07StartRows()) {
        if (row.id == kPieceRow || row.id == kFarPieceRow) continue;
        // No enemy carries a piece.
        if (IsEnemyRow(row.id)) row.rotation[1] = 0xFF;
        rows.push_back(row);
    }
    return rows;
}

std::vector<SetRow> Stage07StartRows() {
    std::vector<SetRow> rows;
    for (std::uint16_t id = 0; id < kRows; ++id) {
        if (id == kSwitchRow || id == kRaftRow) continue;
        // The lower-case rows, placed only within 200 units, wait near the start.
        const bool near = id >= 93;
        const float x = near ? -30.0f + 8.0f * (id - 93) : -40.0f + 4.0f * id;
        const float z = near ? -150.0f : id % 2 ? -70.0f : -110.0f;
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        rows.push_back({id, {0, 0, 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    // The level switches (latching, numbers 1 to 3) in front of the water.
    for (int level = 0; level < 3; ++level)
        rows.push_back({kSwitchRow, {0, 0, 0}, {120.0f + 30.0f * level, 0.0f, 45.0f}, {3.0f, 1.0f + level, 0.0f}});
    // The raft on the water, free to move 10 up and down.
    rows.push_back({kRaftRow, {0, 0, 0}, {150.0f, 5.0f, 100.0f}, {0.0f, 10.0f, 0.0f}});
    return rows;
}

bool WriteStage07Files(const std::string& gdRoot) {
    const std::vector<SetRow> start = Stage07StartRows();
    const std::vector<SetRow> extra = {{kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFFFF});
    bool ok = WriteFile(gdRoot + "WATER.BMP", map);
    // The stages' module stubs: both can be chosen and played.
    for (const char* module : {"stg07", "stg49"})
        ok = ok && WriteFile(gdRoot + ModuleStubName(module), ModuleStub(0x100));
    ok = ok && WriteFile(gdRoot + "set0007_s.bin", SetFile(Stage07HuntRows())) &&
         WriteFile(gdRoot + "set0007_u.bin", SetFile(extra));
    for (const char* stem : {"set0049", "set0049_2p"})
        ok = ok && WriteFile(gdRoot + stem + "_s.bin", SetFile(start)) &&
             WriteFile(gdRoot + stem + "_u.bin", SetFile(extra));
    for (const char* stage : {"0007", "0049"}) {
        ok = ok && WriteFile(gdRoot + "camset" + stage + ".bin", CameraRecordsFile(DemoStageCameraRegions())) &&
             WriteFile(gdRoot + "camlin" + stage + ".bin", CameraLinesFile(DemoStageCameraLines()));
    }
    FogFileRecord under = DemoFog();
    FogFileRecord above = DemoFog();
    above.far = 100000.0f; // no fog above the water
    for (const char* stage : {"stg07", "stg49"})
        ok = ok && WriteFile(gdRoot + stage + "_light.bin", LightFile(DemoLights())) &&
             WriteFile(gdRoot + stage + "_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
             WriteFile(gdRoot + stage + "_fog.bin", FogFile(under));
    ok = ok && WriteFile(gdRoot + "stg07_fogB.bin", FogFile(above));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* stage : {"0007", "0049"}) {
            for (const char* folder : {"Message/", "MessageK/"})
                ok = ok && WriteFile(gdRoot + folder + "mh" + stage + suffix, MessageFile(DemoStageMessages(*l))) &&
                     WriteFile(gdRoot + folder + "eh" + stage + suffix, MessageFile(DemoEmeraldHints(*l)));
            ok = ok && WriteFile(gdRoot + "bh" + stage + suffix, MessageFile(DemoHintMessages(*l)));
        }
    }
    return ok;
}

} // namespace demodata
