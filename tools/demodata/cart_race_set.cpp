// The kart race's demo set. Every course's set holds the restart marker (row
// 6), which sets the race up, and the start gate (row 3) over the start line
// at z = -60; the music is a tone under the race's track name.
#include "tools/demodata/cart_race_set.h"

#include "tools/demodata/effect_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

std::vector<SetRow> CartCourseSetRows() {
    return {
        {6, {0, 0, 0}, {0.0f, 6.0f, -40.0f}, {0.0f, 0.0f, 0.0f}},
        {3, {0, 0, 0}, {0.0f, 0.0f, -60.0f}, {0.0f, 0.0f, 0.0f}},
    };
}

bool WriteCartRaceFiles(const std::string& gdRoot) {
    const Bytes set = SetFile(CartCourseSetRows());
    for (const char* name : {"setCartKitso.bin", "setCartKitso_hd.bin", "setCartSorla.bin", "setCartSorla_hd.bin",
                             "setCartMini1.bin", "setCartMini2.bin", "setCartMini3.bin"})
        if (!WriteFile(gdRoot + name, set)) return false;
    constexpr int kRate = 48000;
    return WriteFile(gdRoot + "cart_fog.bin", FogFile(DemoFog())) &&
           WriteFile(gdRoot + "ADX/kart.adx", AdxEncode(SoundTone(392.0, 2 * kRate, 2, kRate), 2, kRate));
}

} // namespace demodata
