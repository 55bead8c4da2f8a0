// The tomb cave's demo set: rings along the run (x 0 to 60 at z 0), a stack
// of three wooden containers, an iron container and a solid box off the run,
// a key with its key hole and key door, an iron bar, a chimney, a neon sign,
// a point light, walls, a board, a web, a pyramid and snake stonework; a
// sandglass with its two timed doors, a snake head, an awning, two fire
// dishes, a fire pot, a torch cup and a stone eye; a windmill, a ship, a
// stone block and a warp.
#include "tools/demodata/stage28_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/module_stub_writer.h"

namespace demodata {

namespace {

SetRow Row(std::uint16_t id, float x, float y, float z, float p0 = 0.0f, float p1 = 0.0f, float p2 = 0.0f) {
    return {id, {0, 0, 0}, {x, y, z}, {p0, p1, p2}};
}

} // namespace

std::vector<SetRow> TombStageRows() {
    return {
        Row(0, 20.0f, 10.0f, 0.0f),    Row(0, 40.0f, 10.0f, 0.0f),    Row(0, 60.0f, 10.0f, 0.0f),
        // The goal ring on the run, short of the snake head's fire.
        Row(14, 90.0f, 15.0f, 0.0f),
        // A stack of three wooden containers, 20 units apart.
        Row(19, -60.0f, 0.0f, -40.0f), Row(19, -60.0f, 20.0f, -40.0f), Row(19, -60.0f, 40.0f, -40.0f),
        Row(20, -90.0f, 0.0f, -40.0f), Row(27, -30.0f, 0.0f, -70.0f),
        // The key puzzle of pair 0: the key, its hole and its door.
        Row(67, -40.0f, 5.0f, 60.0f), Row(68, -10.0f, 0.0f, 100.0f), Row(69, 60.0f, 0.0f, -60.0f),
        // An iron bar off the run, throwing towards (-60, 20, 150).
        Row(65, -150.0f, 40.0f, 150.0f, -60.0f, 20.0f, 150.0f),
        // A chimney at the far side.
        Row(72, 120.0f, 0.0f, -120.0f),
        // A neon sign turning slowly, and a point light of range 80.
        {73, {0, 0, 64}, {-120.0f, 0.0f, -120.0f}, {0.0f, 0.0f, 0.0f}}, Row(81, 30.0f, 20.0f, 20.0f, 80.0f, 0.0f, 1.0f),
        // A wall of each width, a board, a web, and a pyramid holding an
        // animal (contents 0x32).
        Row(66, -100.0f, 0.0f, -100.0f), Row(66, 100.0f, 0.0f, 100.0f, 0.0f, 0.0f, 1.0f),
        Row(91, 90.0f, 0.0f, -90.0f), Row(90, -90.0f, 30.0f, 90.0f),
        {86, {0, 0, 0x32}, {-20.0f, 5.0f, 40.0f}, {0.0f, 0.0f, 0.0f}},
        // A snake body piece and a statue of each shape.
        Row(77, -130.0f, 0.0f, 40.0f), Row(87, 130.0f, 0.0f, 40.0f), Row(87, 130.0f, 0.0f, -40.0f, 0.0f, 0.0f, 1.0f),
        // A sandglass of key 1 running 600 frames, an upright door of its key
        // and a small sliding one.
        {70, {0, 0, 1}, {-60.0f, 0.0f, 120.0f}, {600.0f, 0.0f, 0.0f}}, {71, {0, 0, 1}, {-100.0f, 0.0f, 140.0f}, {0.0f, 0.0f, 0.0f}},
        {71, {4, 0, 0x101}, {-140.0f, 0.0f, 140.0f}, {0.0f, 0.0f, 0.0f}},
        // The fires: a snake head, an awning, a dish and a larger legless one,
        // a wide fire pot and a torch cup; a tilted stone eye.
        Row(76, 160.0f, 0.0f, 0.0f), Row(79, 160.0f, 0.0f, 80.0f), Row(84, 200.0f, 0.0f, -60.0f),
        Row(92, 200.0f, 0.0f, 60.0f, 0.5f), Row(74, -60.0f, 0.0f, -120.0f, 1.0f), Row(75, -30.0f, 0.0f, -120.0f, 0.5f),
        {80, {0x1000, 0x2000, 0}, {0.0f, 40.0f, -150.0f}, {0.0f, 0.0f, 0.0f}},
        // A windmill turning 0x100 a frame with its hub 40 out, a ship, a
        // stone block of size 1.5 and a warp back to the start, off the run.
        {82, {0, 0, 0x100}, {-150.0f, 60.0f, -150.0f}, {40.0f, 0.0f, 0.0f}}, Row(88, 150.0f, 0.0f, -200.0f),
        Row(78, -60.0f, 0.0f, 260.0f, 0.5f, 0.5f, 0.5f), Row(85, 200.0f, 10.0f, 200.0f, 0.0f, 10.0f, 0.0f),
    };
}

bool WriteTombStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    bool ok = WriteFile(gdRoot + ModuleStubName("stg28"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "set0028_s.bin", SetFile(TombStageRows())) &&
              WriteFile(gdRoot + "set0028_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0028.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0028.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg28_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg28_fog.bin", FogFile(DemoFog()));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok && WriteFile(gdRoot + folder + "mh0028" + suffix, MessageFile(DemoStageMessages(*l)));
    }
    return ok;
}

} // namespace demodata
