// The kart race's course objects in the demo set (see cart_course_set.h).
// Every course starts with a straight run toward -z from the origin, so the
// objects stand on its first pieces where every kart passes them.
#include "tools/demodata/cart_course_set.h"

#include "tools/demodata/camera_writer.h"
#include "tools/demodata/effect_writer.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

namespace {

SetRow Row(CartObjectType type, float x, float z, float p1 = 0.0f, float p2 = 0.0f, float p3 = 0.0f,
           std::int16_t rotX = 0, std::int16_t rotY = 0) {
    return {type, {rotX, rotY, 0}, {x, 6.0f, z}, {p1, p2, p3}};
}

} // namespace

std::vector<SetRow> CartCourseObjectRows(int courseKind) {
    std::vector<SetRow> rows = {Row(kCartRestart, 0.0f, -60.0f)};
    if (courseKind == 0 || courseKind == 1) {
        // Two time-extension gates of 10 seconds each on the first straight,
        // past where the race's roll-in hands the kart over (each counts a
        // lap, and a third lap would end the race), and traffic-free road
        // objects.
        for (float z : {kCartStoryGateZ[0], kCartStoryGateZ[1]}) {
            SetRow gate = Row(kCartGate2, 0.0f, z);
            gate.parameters[1] = 10.0f;
            rows.push_back(gate);
        }
        rows.push_back(Row(kCartDashPanel, -20.0f, -350.0f, 12.0f));
        rows.push_back(Row(kCartRing, 20.0f, -420.0f));
        rows.push_back(Row(kCartGRing, 30.0f, -700.0f, 0.0f, 0.0f, -30.0f, 5));
        rows.push_back(Row(kCartBalloon, -30.0f, -900.0f, 0.0f, 0.0f, 0.0f, 1));
        rows.push_back(Row(kCartKanban, -100.0f, -300.0f, 0.0f, 0.0f, 0.0f, 0, 0x4000));
        rows.push_back(Row(kCartHikousen, 150.0f, -1000.0f));
        return rows;
    }
    rows.push_back(Row(kCartGate, 0.0f, -10.0f, 0.5f, 0.0f, 0.0f));
    rows.push_back(Row(kCartDashPanel, 20.0f, -450.0f, 12.0f));
    rows.push_back(Row(kCartJumpPanel, -30.0f, -600.0f, 0.0f, 6.0f, -10.0f));
    rows.push_back(Row(kCartRing, 0.0f, -300.0f));
    rows.push_back(Row(kCartGRing, -20.0f, -650.0f, 0.0f, 0.0f, -25.0f, 4));
    rows.push_back(Row(kCartBalloon, 30.0f, -250.0f, 0.0f, 0.0f, 0.0f, static_cast<std::int16_t>(courseKind - 1)));
    rows.push_back(Row(kCartKanban, 100.0f, -200.0f, 0.0f, 0.0f, 0.0f, 0, -0x4000));
    rows.push_back(Row(kCartHikousen, -150.0f, -400.0f, courseKind == 3 ? 1.5f : 0.0f));
    rows.push_back(Row(kCartKakusi, 0.0f, -150.0f));
    return rows;
}

bool WriteCartCourseFiles(const std::string& gdRoot) {
    struct Set {
        const char* name;
        int kind;
    };
    const Set sets[] = {{"setCartKitso.bin", 0}, {"setCartKitso_hd.bin", 0}, {"setCartSorla.bin", 1},
                        {"setCartSorla_hd.bin", 1}, {"setCartMini1.bin", 2}, {"setCartMini2.bin", 3},
                        {"setCartMini3.bin", 4}};
    bool ok = WriteFile(gdRoot + ModuleStubName("cart"), ModuleStub(0x100)) &&
              WriteFile(gdRoot + "cart_fog.bin", FogFile(DemoFog()));
    // The race's music: a tone under its track name.
    constexpr int kRate = 48000;
    ok = ok && WriteFile(gdRoot + "ADX/kart.adx", AdxEncode(SoundTone(392.0, 2 * kRate, 2, kRate), 2, kRate));
    for (const Set& set : sets) ok = ok && WriteFile(gdRoot + set.name, SetFile(CartCourseObjectRows(set.kind)));
    for (const char* number : {"0070", "0071"})
        ok = ok && WriteFile(gdRoot + "camset" + number + ".bin", CameraRecordsFile(DemoStageCameraRegions())) &&
             WriteFile(gdRoot + "camlin" + number + ".bin", CameraLinesFile(DemoStageCameraLines()));
    return ok;
}

} // namespace demodata
