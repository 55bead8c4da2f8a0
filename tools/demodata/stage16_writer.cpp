// The canyon's demo set: rings along the run (x 0 to 60 at z 0), between
// them the treasure hunt's only hiding places, one in each of its three
// lists (x 30, 50 and 70, short of the wind column: the hunt chooses all
// three, a player running the line takes them in turn, and the third clears
// the stage), the stage's own objects in two lines beside the run, its
// enemies further off, none of them (nor the rock) carrying a piece, a wind
// column on the stage's axis (x 200, z 0) and a ring on the ledge above the
// split.
#include "tools/demodata/stage16_writer.h"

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

// The hanging rock: a tag in rotation y as the enemies have.
constexpr std::uint16_t kRockRow = 59;

// A hunt piece: its kind and key in rotation x.
constexpr std::uint16_t kPieceRow = 15;
SetRow Piece(int kind, int key, float x, float z) { return HuntPieceRow(kPieceRow, kind, key, x, z); }

} // namespace

std::vector<SetRow> CanyonStageRows() {
    std::vector<SetRow> rows = {
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        // One hiding place in each list (first, second, third), on the run.
        Piece(1, 0, 30.0f, 0.0f), Piece(0, 1, 50.0f, 0.0f), Piece(4, 2, 70.0f, 0.0f),
        // The wind column on the stage's axis.
        Row(58, 200.0f, 0.0f, 0.0f, 80.0f, 700.0f, 40.0f),
        // A ring on the ledge above the split.
        Row(0, 900.0f, 660.0f, 0.0f),
        // The enemies of the list, away from the run, none of them a hiding place.
        Enemy(56, 250.0f, 40.0f, 160.0f), Enemy(57, 320.0f, 30.0f, -160.0f), Enemy(62, -100.0f, 0.0f, -150.0f),
        Enemy(73, 200.0f, 0.0f, 150.0f),
    };
    // The stage's other own rows, in two lines beside the run.
    const std::uint16_t own[] = {53, 59, 63, 64, 65, 66, 67, 68, 69, 70, 72, 74, 83};
    int n = 0;
    for (const std::uint16_t id : own) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        const float z = (n % 2) ? -100.0f : 100.0f;
        SetRow row = Row(id, x, 0.0f, z, 1.0f, 1.0f, 0.0f);
        // The rock takes its tag as an enemy does: untagged, it hides no piece.
        if (id == kRockRow) row.rotation[1] = 0xFF;
        rows.push_back(row);
        ++n;
    }
    return rows;
}

bool WriteCanyonStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg16"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0016_s.bin", SetFile(CanyonStageRows())) &&
              WriteFile(gdRoot + "set0016_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0016.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0016.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg16_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg16_light_gc.bin", LightFileExtended(DemoLightsExtended()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0016" + suffix, MessageFile(DemoStageMessages(*l))) &&
                 WriteFile(gdRoot + folder + "eh0016" + suffix, MessageFile(DemoEmeraldHints(*l)));
        ok = ok && WriteFile(gdRoot + "bh0016" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
