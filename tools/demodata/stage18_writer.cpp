// The lagoon's demo set: rings along the run (x 0 to 60 at z 0), between
// them the treasure hunt's only hiding places, one in each of its three
// lists (x 30, 50 and 70: the hunt chooses all three, a player running the
// line takes them in turn, and the third clears the stage), the stage's own
// objects in two lines beside the run and its enemies further off, none of
// them carrying a piece, all on the beach (the region whose water lies at 0).
#include "tools/demodata/stage18_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

SetRow Row(std::uint16_t id, float x, float y, float z, float p0 = 0.0f, float p1 = 0.0f, float p2 = 0.0f) {
    return {id, {0, 0, 0}, {x, y, z}, {p0, p1, p2}};
}

// An enemy that carries no hunt piece: tag 0xFF in rotation y (an enemy of
// any other tag offers itself as a hiding place in the hunt's shared list).
SetRow Enemy(std::uint16_t id, float x, float y, float z) { return {id, {0, 0xFF, 0}, {x, y, z}, {0.0f, 0.0f, 0.0f}}; }

// A hunt piece: its kind and key in rotation x.
constexpr std::uint16_t kPieceRow = 15;
SetRow Piece(int kind, int key, float x, float z) { return HuntPieceRow(kPieceRow, kind, key, x, z); }

} // namespace

std::vector<SetRow> LagoonStageRows() {
    std::vector<SetRow> rows = {
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        // One hiding place in each list (first, second, third), on the run.
        Piece(1, 0, 30.0f, 0.0f), Piece(0, 1, 50.0f, 0.0f), Piece(4, 2, 70.0f, 0.0f),
        // The enemies of the list, away from the run, none of them a hiding place.
        Enemy(56, 250.0f, 40.0f, 160.0f), Enemy(57, 320.0f, 30.0f, -160.0f), Enemy(58, -100.0f, 0.0f, -150.0f),
        Enemy(59, 200.0f, 0.0f, 150.0f), Enemy(60, -150.0f, 0.0f, 150.0f), Enemy(88, 300.0f, 0.0f, 60.0f),
    };
    // The stage's own rows, in two lines beside the run.
    const std::uint16_t own[] = {53, 61, 62, 63, 66, 67, 68, 69, 70, 71, 72, 73, 74,
                                 75, 76, 77, 78, 80, 81, 82, 85, 86, 87, 97};
    int n = 0;
    for (const std::uint16_t id : own) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        const float z = (n % 2) ? -100.0f : 100.0f;
        rows.push_back(Row(id, x, 0.0f, z, 1.0f, 1.0f, 0.0f));
        ++n;
    }
    // A school of five fish in a box of 20 x 10 x 20 and a flock of three
    // butterflies 10 about their point, with a swing of 0x800.
    rows.push_back({81, {0, 0, 5}, {-60.0f, 20.0f, 40.0f}, {20.0f, 10.0f, 20.0f}});
    rows.push_back({82, {0x800, 0, 3}, {-60.0f, 20.0f, -40.0f}, {10.0f, 0.0f, 0.0f}});
    // A current with its particles and sound: radius 30, 100 high.
    rows.push_back({62, {1, 0, 0}, {-60.0f, 0.0f, 0.0f}, {30.0f, 100.0f, 30.0f}});
    return rows;
}

bool WriteLagoonStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg18"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0018_s.bin", SetFile(LagoonStageRows())) &&
              WriteFile(gdRoot + "set0018_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0018.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0018.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg18_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg18_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg18_fog.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0018" + suffix, MessageFile(DemoStageMessages(*l))) &&
                 WriteFile(gdRoot + folder + "eh0018" + suffix, MessageFile(DemoEmeraldHints(*l)));
        ok = ok && WriteFile(gdRoot + "bh0018" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
