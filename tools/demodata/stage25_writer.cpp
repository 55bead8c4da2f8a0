// The trap chamber's demo set: rings along the run (x 0 to 60 at z 0), a
// sandglass with its door and door light on key 1 beside the run, the stage's
// other own objects in two lines beside it, and a hiding place for the
// treasure hunt's pieces in each of its three lists, on the run from the
// start (a hunt with none is over before play begins). Stage 59 places the
// same but for the pieces, which lie far off the run there (a two-player hunt
// has no piece of the one-player kind), in its two-player files too, and
// reads stage 25's fog and messages.
#include "tools/demodata/stage25_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

SetRow Row(std::uint16_t id, float x, float y, float z, float p0 = 0.0f, float p1 = 0.0f, float p2 = 0.0f) {
    return {id, {0, 0, 0}, {x, y, z}, {p0, p1, p2}};
}

// A hunt piece on the run (z 0).
constexpr std::uint16_t kPieceRow = 15;
SetRow Piece(int kind, int key, float x) { return HuntPieceRow(kPieceRow, kind, key, x, 0.0f); }

} // namespace

std::vector<SetRow> TrapChamberStageRows() {
    std::vector<SetRow> rows = {
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        // A sandglass of key 1 running 300 frames, its door and its light.
        {57, {0, 0, 1}, {30.0f, 0.0f, 40.0f}, {300.0f, 0.0f, 0.0f}},
        {58, {0, 0, 1}, {60.0f, 0.0f, 60.0f}, {0.0f, 0.0f, 0.0f}},
        {81, {0, 0, 1}, {60.0f, 30.0f, 60.0f}, {0.0f, 0.0f, 0.0f}},
        // Three bats hanging off the run.
        {71, {0, 3, 0}, {-60.0f, 80.0f, 40.0f}, {0.0f, 0.0f, 0.0f}},
        // The hunt's only hiding places, one in each of its three lists, on
        // the run between the rings (x 30, 50 and 70): the hunt chooses all
        // three and a player running the line takes them in turn. The third
        // is of the kind a one-player hunter takes as it finds it: the
        // chamber's floor is not diggable.
        Piece(1, 0, 30.0f), Piece(0, 1, 50.0f), Piece(8, 2, 70.0f),
    };
    const std::uint16_t own[] = {62, 63, 64, 65, 66, 67, 68, 69, 70, 72, 73, 74, 75, 76, 77, 78, 79, 80, 84, 90, 91};
    int n = 0;
    for (const std::uint16_t id : own) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        const float z = (n % 2) ? -100.0f : 100.0f;
        rows.push_back(Row(id, x, 0.0f, z, 0.0f, 0.0f, static_cast<float>(n % 3)));
        ++n;
    }
    return rows;
}

bool WriteTrapChamberStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg25"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0025_s.bin", SetFile(TrapChamberStageRows())) &&
              WriteFile(gdRoot + "set0025_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0025.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0025.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg25_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg25_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg25_fog.bin", FogFile(DemoFog()));
    // Stage 59's pieces, in the places of stage 25's.
    const SetRow farPieces[] = {HuntPieceRow(kPieceRow, 1, 0, 300.0f, -300.0f),
                                HuntPieceRow(kPieceRow, 0, 1, -300.0f, -300.0f),
                                HuntPieceRow(kPieceRow, 4, 2, -300.0f, 300.0f)};
    std::vector<SetRow> rows = TrapChamberStageRows();
    int piece = 0;
    for (SetRow& row : rows)
        if (row.id == kPieceRow && piece < 3) row = farPieces[piece++];
    for (const char* stem : {"set0059", "set0059_2p"})
        ok = ok && WriteFile(gdRoot + stem + "_s.bin", SetFile(rows)) && WriteFile(gdRoot + stem + "_u.bin", SetFile(extra));
    ok = ok && WriteFile(gdRoot + ModuleStubName("stg59"), ModuleStub(0x100)) &&
         WriteFile(gdRoot + "camset0059.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
         WriteFile(gdRoot + "camlin0059.bin", CameraLinesFile(DemoStageCameraLines())) &&
         WriteFile(gdRoot + "stg59_light.bin", LightFile(DemoLights())) &&
         WriteFile(gdRoot + "stg59_light_gc.bin", LightFileExtended(DemoLightsExtended()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0025" + suffix, MessageFile(DemoStageMessages(*l))) &&
                 WriteFile(gdRoot + folder + "eh0025" + suffix, MessageFile(DemoEmeraldHints(*l)));
        ok = ok && WriteFile(gdRoot + "bh0025" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
