#include "tools/demodata/prison_writer.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/message_writer.h"

namespace demodata {

namespace {

SetRow Row(std::uint16_t id, float x, float y, float z, float p0 = 0.0f, float p1 = 0.0f, float p2 = 0.0f,
           std::int16_t rx = 0, std::int16_t ry = 0, std::int16_t rz = 0) {
    return {id, {rx, ry, rz}, {x, y, z}, {p0, p1, p2}};
}

constexpr std::int16_t kGuardTag = 3; // the cage's guards
constexpr std::int16_t kEmptyTag = 4; // a tag nobody carries

} // namespace

std::vector<SetRow> Stage09StartRows() {
    return {
        // Rings along the run, an item box and a spring beside it.
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        Row(10, -50.0f, 0.0f, -60.0f, 1.0f), Row(3, 50.0f, 0.0f, -120.0f, 0.0f, 10.0f),
        // The goal ring at the end of the run.
        Row(14, 140.0f, 15.0f, 0.0f),
        // The elevator (to 150 further along -z), its bridge (far end at the
        // elevator) and the wall beside it that drops while it is parked.
        Row(60, 200.0f, 0.0f, -150.0f, 200.0f, 0.0f, -300.0f),            // ELV
        Row(63, 340.0f, 0.0f, -150.0f),                                   // BRIDGE
        Row(78, 200.0f, 0.0f, -90.0f, 2.0f),                              // WALL
        // A cage whose guard carries its tag, and two with no guards.
        Row(75, 100.0f, 0.0f, 200.0f, 2.0f, 0.0f, 0.0f, kGuardTag),       // CAGE
        Row(56, 100.0f, 30.0f, 160.0f, 0.0f, 0.0f, 0.0f, 0, kGuardTag),   // its guard (E KUMI)
        Row(76, 30.0f, 0.0f, 250.0f, 1.0f, 0.0f, 0.0f, kEmptyTag),        // CAGEB
        Row(77, -80.0f, 0.0f, 250.0f, 1.0f, 0.0f, 0.0f, kEmptyTag),       // CAGEC
        Row(74, 220.0f, 0.0f, 200.0f, 1.0f, 0.0f, 0.0f, kEmptyTag, 0, 1), // CAGED
        // The rest of the prison's own objects.
        Row(61, -100.0f, 0.0f, 100.0f), Row(62, -100.0f, 0.0f, -100.0f),  // FENCEL, FENCES
        Row(64, -50.0f, 30.0f, 150.0f), Row(65, 0.0f, 60.0f, 150.0f),     // SIREN, FLUO
        Row(66, 50.0f, 40.0f, -150.0f),                                   // CAM
        Row(67, 150.0f, 0.0f, 100.0f, 60.0f),                             // MLIFT
        Row(68, 250.0f, 0.0f, 100.0f),                                    // TANK
        Row(69, -150.0f, 0.0f, 50.0f), Row(70, -150.0f, 20.0f, -50.0f),   // MECHA, SIGNA
        Row(71, -200.0f, 0.0f, 0.0f),                                     // PANEL
        Row(72, -200.0f, 40.0f, 150.0f, 0.0f, 0.0f, 0.0f, 300),           // SEARCHLIGHT
        Row(73, 100.0f, 0.0f, -80.0f),                                    // BOMBE
        Row(92, -250.0f, 20.0f, -150.0f, 3.0f),                           // ROLL
        Row(98, 0.0f, 10.0f, 20.0f),                                      // SE
        // The other enemies of the list, away from the run.
        Row(57, 250.0f, 30.0f, -200.0f), Row(58, -150.0f, 40.0f, 200.0f), Row(59, 300.0f, 0.0f, 250.0f),
        Row(80, -250.0f, 60.0f, -250.0f), Row(94, -100.0f, 0.0f, -200.0f), Row(97, 150.0f, 30.0f, 300.0f),
    };
}

std::vector<SetRow> Stage11StartRows() {
    constexpr std::int16_t kKey = 1;
    return {
        // Rings along the run, an item box and a spring beside it.
        Row(0, 20.0f, 10.0f, 0.0f), Row(0, 40.0f, 10.0f, 0.0f), Row(0, 60.0f, 10.0f, 0.0f),
        Row(6, -50.0f, 0.0f, -60.0f, 1.0f), Row(1, 50.0f, 0.0f, -120.0f, 0.0f, 10.0f),
        // The goal ring at the end of the run.
        Row(13, 140.0f, 15.0f, 0.0f),
        // The elevator and its bridge.
        Row(56, 200.0f, 0.0f, -150.0f, 200.0f, 0.0f, -300.0f),            // ELV
        Row(61, 340.0f, 0.0f, -150.0f),                                   // BRIDGE
        // An alarm shutter pair and the rocket of their key.
        Row(74, 150.0f, 0.0f, 250.0f, 0.5f, 0.5f, 0.0f, kKey, 0, 30),     // LSHELTV
        Row(73, 250.0f, 0.0f, 250.0f, 0.5f, 0.5f, 0.0f, kKey, 0, 30),     // LSHELTH
        Row(70, 200.0f, 0.0f, 330.0f, 150.0f, 20.0f, 250.0f, 0, 0, kKey), // RMISSILE
        Row(90, 300.0f, 0.0f, 330.0f, 250.0f, 20.0f, 250.0f, 0, 0, 2),    // MISSILE, no shutter of its key
        // Lock shutters: alarm class 1 and a sliding one.
        Row(57, -150.0f, 0.0f, 200.0f, 0.5f, 0.5f, 0.0f, 0x1001),         // SHELTV
        Row(58, -250.0f, 0.0f, 200.0f, 0.5f, 0.5f, 0.0f, 2),              // SHELTH
        // The rest of the prison's objects.
        Row(59, -100.0f, 0.0f, 100.0f), Row(60, -100.0f, 0.0f, -100.0f),  // FENCEL, FENCES
        Row(62, -50.0f, 30.0f, 150.0f), Row(63, 0.0f, 60.0f, 150.0f),     // SIREN, FLUO
        Row(64, 50.0f, 40.0f, -150.0f),                                   // CAM
        Row(65, 150.0f, 0.0f, 100.0f, 60.0f),                             // MLIFT
        Row(66, 250.0f, 0.0f, 100.0f),                                    // TANK
        Row(67, -150.0f, 0.0f, 50.0f), Row(68, -150.0f, 20.0f, -50.0f),   // MECHA, SIGNA
        Row(69, 100.0f, 0.0f, -80.0f),                                    // BOMBE
        Row(75, -200.0f, 0.0f, -150.0f),                                  // SGOAL
        Row(89, 0.0f, 10.0f, 20.0f),                                      // SE
        Row(91, -200.0f, 0.0f, 0.0f),                                     // PANEL
        // The enemies of the list, away from the run.
        Row(32, 250.0f, 30.0f, -200.0f), Row(33, 150.0f, 30.0f, 300.0f), Row(34, 300.0f, 0.0f, -250.0f),
        Row(71, 100.0f, 30.0f, 160.0f), Row(72, -150.0f, 40.0f, 250.0f), Row(86, -100.0f, 0.0f, -200.0f),
    };
}

bool WritePrisonStageFiles(const std::string& gdRoot) {
    const std::vector<SetRow> extra = {Row(0, 300.0f, 10.0f, 0.0f)};
    const Bytes map = PaletteBmpFile({0, 0, 1, 1, 0, 0, 1, 1}, 4, 2, 8, {0x000000, 0xFFFFFF});
    bool ok = WriteFile(gdRoot + "KITSO_PRISON.BMP", map) &&
              WriteFile(gdRoot + "set0009_s.bin", SetFile(Stage09StartRows())) &&
              WriteFile(gdRoot + "set0009_u.bin", SetFile(extra)) &&
              WriteFile(gdRoot + "camset0009.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
              WriteFile(gdRoot + "camlin0009.bin", CameraLinesFile(DemoStageCameraLines())) &&
              WriteFile(gdRoot + "stg09_light.bin", LightFile(DemoLights())) &&
              WriteFile(gdRoot + "stg09_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
              WriteFile(gdRoot + "stg09_fog.bin", FogFile(DemoFog()));
    FogFileRecord alarm = DemoFog();
    alarm.colour = 0x00401010u;
    ok = ok && WriteFile(gdRoot + "GRV_WEAPON.BMP", map) &&
         WriteFile(gdRoot + "set0011_s.bin", SetFile(Stage11StartRows())) &&
         WriteFile(gdRoot + "set0011_u.bin", SetFile(extra)) &&
         WriteFile(gdRoot + "camset0011.bin", CameraRecordsFile(DemoStageCameraRegions())) &&
         WriteFile(gdRoot + "camlin0011.bin", CameraLinesFile(DemoStageCameraLines())) &&
         WriteFile(gdRoot + "stg11_light.bin", LightFile(DemoLights())) &&
         WriteFile(gdRoot + "stg11_light_gc.bin", LightFileExtended(DemoLightsExtended())) &&
         WriteFile(gdRoot + "stg11_fog.bin", FogFile(DemoFog())) && WriteFile(gdRoot + "stg11_fogB.bin", FogFile(alarm));
    static const char kLetters[] = "jefsgi";
    for (const char* l = kLetters; ok && *l; ++l) {
        const std::string suffix = std::string(1, *l) + ".prs";
        for (const char* stage : {"0009", "0011"}) {
            for (const char* folder : {"Message/", "MessageK/"})
                ok = ok && WriteFile(gdRoot + folder + "mh" + stage + suffix, MessageFile(DemoStageMessages(*l)));
            ok = ok && WriteFile(gdRoot + "bh" + stage + suffix, MessageFile(DemoHintMessages(*l)));
        }
    }
    return ok;
}

} // namespace demodata
