// The villain's quarters' demo set: rings along the run (x 0 to 60 at z 0),
// the stage's own objects in two lines beside it, a dark zone (a sphere of
// radius 15) and a cover zone (a box) on the run, a warp zone off it, and a
// hiding place for the treasure hunt's pieces in its first two lists, on the
// run after the zones, so that a player takes them by running ahead (a hunt
// with none is over before play begins). The third list's pieces lie buried
// or need an upgrade on this stage; with that list empty the hunt is for two
// pieces.
#include "tools/demodata/stage26_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

SetRow Row(std::uint16_t id, float x, float y, float z, float p0 = 0.0f, float p1 = 0.0f, float p2 = 0.0f) {
    return {id, {0, 0, 0}, {x, y, z}, {p0, p1, p2}};
}

// A hunt piece: its kind and key in rotation x.
constexpr std::uint16_t kPieceRow = 15;
SetRow Piece(int kind, int key, float x, float z) {
    return {kPieceRow, {static_cast<std::int16_t>(kind << 8 | key), 0, 0}, {x, 6.0f, z}, {0.0f, 9.0f, 0.0f}};
}

} // namespace

std::vector<SetRow> QuartersStageRows() {
    std::vector<SetRow> rows = {
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        // A dark zone (shape 1, a sphere of radius 15) and a cover zone
        // (shape 3, an upright cylinder) on the run.
        {75, {0, 0, 1}, {30.0f, 5.0f, 0.0f}, {15.0f, 0.0f, 0.0f}},
        {76, {0, 0, 3}, {50.0f, 5.0f, 0.0f}, {10.0f, 10.0f, 0.0f}},
        // A warp zone off the run: destination (0, 20, 0), arriving at 0x4000.
        {90, {0, 0, 0x4000}, {-150.0f, 10.0f, -150.0f}, {0.0f, 20.0f, 0.0f}},
        // A piece of the first and one of the second list, one after the
        // other toward the floor's far edge; the second clears the stage.
        Piece(1, 0, 70.0f, 0.0f), Piece(0, 1, 88.0f, 0.0f),
    };
    const std::uint16_t own[] = {60, 61, 62, 63, 64, 65, 66, 67, 68, 70, 71, 72, 73, 74, 77, 78, 82, 88, 89, 93};
    int n = 0;
    for (const std::uint16_t id : own) {
        const float x = -40.0f + 25.0f * static_cast<float>(n / 2);
        const float z = (n % 2) ? -100.0f : 100.0f;
        rows.push_back(Row(id, x, 0.0f, z, 0.0f, 0.0f, static_cast<float>(n % 3)));
        ++n;
    }
    return rows;
}

bool WriteQuartersStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg26"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0026_s.bin", SetFile(QuartersStageRows())) &&
              WriteFile(gdRoot + "set0026_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0026.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0026.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg26_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg26_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg26_fog.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0026" + suffix, MessageFile(DemoStageMessages(*l))) &&
                 WriteFile(gdRoot + folder + "eh0026" + suffix, MessageFile(DemoEmeraldHints(*l)));
        ok = ok && WriteFile(gdRoot + "bh0026" + suffix, MessageFile(DemoHintMessages(*l)));
    }
    return ok;
}

} // namespace demodata
