#include "tools/demodata/stage05_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

constexpr int kRows = 88;
constexpr std::uint16_t kRingRow = 0, kSwitchRow = 5, kGoalRow = 14, kPieceRow = 15, kTrainRow = 36,
                        kTerminalRow = 42, kLevelUpRow = 26, kFarPieceRow = 79;
// The level-up stand's upgrade (its row of the upgrade table, in scale x):
// the treasure hunter's digging claws.
constexpr float kClawsUpgrade = 12.0f;

// The enemies of the list: each offers itself as a hiding place in the
// hunt's shared list unless its tag (rotation y) is 0xFF.
bool IsEnemyRow(std::uint16_t id) { return id == 11 || id == 29 || id == 30 || id == 80 || id == 82 || id == 83; }

// A hunt piece of `row` on the run (z 0).
SetRow Piece(std::uint16_t row, int kind, int key, float x) { return HuntPieceRow(row, kind, key, x, 0.0f); }

} // namespace

std::vector<SetRow> Stage05StartRows() {
    // The treasure hunt's only hiding places, one in each of its three lists,
    // on the run from the start (x 30, 50 and 70 at z 0): the hunt chooses
    // all three and a player running the line takes them in turn. The third
    // list's piece is buried: only a player digging takes it, and a player
    // digs with the claws of the level-up stand beside the start (40 to its
    // side, out of the run's way and of the camera's view of the runner).
    std::vector<SetRow> rows = {Piece(kPieceRow, 1, 0, 30.0f), Piece(kPieceRow, 0, 1, 50.0f),
                                Piece(kFarPieceRow, 4, 2, 70.0f),
                                {kLevelUpRow, {0, 0, 0}, {-10.0f, 0.0f, 40.0f}, {kClawsUpgrade, 2.0f, 0.0f}}};
    for (std::uint16_t id = 0; id < kRows; ++id) {
        if (id == kSwitchRow || id == kTrainRow || id == kTerminalRow || id == kPieceRow || id == kFarPieceRow ||
            id == kLevelUpRow)
            continue;
        const float x = -40.0f + 4.5f * id;
        const float z = id % 2 ? -70.0f : -110.0f;
        // The goal ring stands high above its place: a hunt stage ends with
        // its third piece, never at a ring.
        const float y = id == kGoalRow ? 40.0f : 0.0f;
        // No enemy carries a piece.
        const std::int16_t tag = IsEnemyRow(id) ? 0xFF : 0;
        rows.push_back({id, {0, tag, 0}, {x, y, z}, {1.0f, 2.0f, 0.0f}});
    }
    // A train on track 1 (world points), speed 2, braking half way.
    rows.push_back({kTrainRow, {0x11, 0, 0}, {250.0f, 0.0f, 150.0f}, {0.0f, 0.0f, 50.0f}});
    // The terminal: exits at 0, 0x4000 and 0x8000, each track 5 long, with
    // the exits' trains (ids 1 to 3) on straight tracks and the switches.
    rows.push_back({kTerminalRow, {0, 0x4000, -0x8000}, {150.0f, 0.0f, 120.0f}, {5.0f, 5.0f, 5.0f}});
    for (int id = 1; id <= 3; ++id) {
        rows.push_back({kTrainRow, {0, 0x4000, static_cast<std::int16_t>(id)}, {120.0f + 30.0f * id, 0.0f, 180.0f}, {0.0f, 0.0f, 1.0f}});
        rows.push_back({kSwitchRow, {0, 0, 0}, {100.0f + 30.0f * id, 0.0f, 60.0f}, {3.0f, static_cast<float>(id), 0.0f}});
    }
    return rows;
}

bool WriteStage05Files(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {{kRingRow, {0, 0, 0}, {300.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg05"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0005_s.bin", SetFile(Stage05StartRows())) &&
              WriteFile(gdRoot + "set0005_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0005.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0005.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg05_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg05_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg05_fog.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0005" + suffix, MessageFile(DemoStageMessages(*l))) &&
                 WriteFile(gdRoot + folder + "eh0005" + suffix, MessageFile(DemoEmeraldHints(*l)));
        ok = ok && WriteFile(gdRoot + "bh0005" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
