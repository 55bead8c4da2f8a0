// The pet world's demo files besides its lists and lands: the module
// image, the stage message files and the stages' music.
#include "tools/demodata/pet_world_set.h"

#include "tools/demodata/prs_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

MessageTexts PetStageMessages(const std::string& stage, char letter) {
    const std::string tag = std::string("[") + letter + "] ";
    return {tag + stage + ": welcome.", tag + stage + ": choose with the pad.",
            tag + stage + ": see you soon."};
}

bool WritePetWorldFiles(const std::string& gdRoot) {
    // The module image: nothing of it is run; its header's work-size word
    // (at 0x20) asks for no work area.
    bool ok = WriteFile(gdRoot + "VOBIMAIN.prs", PrsCompress(Bytes(64, 0)));
    static const char kLetters[] = "jefsgi";
    for (const char* stage : {"msgVobiEntrance", "msgVobiStadium", "msgVobiOdekake"})
        for (const char* l = kLetters; ok && *l; ++l)
            for (const char* folder : {"Message/", "MessageK/"})
                ok = ok && WriteFile(gdRoot + folder + stage + "_" + *l + ".prs",
                                     MessageFile(PetStageMessages(stage, *l)));
    constexpr int kRate = 48000;
    double hz = 262.0;
    for (const char* track : {"vobi_g_bgm_n.adx", "vobi_g_bgm_h.adx", "vobi_g_bgm_d.adx", "vobi_hall.adx",
                              "c_btl_cv.adx", "vobi_l_m.adx", "vobi_r_e.ADX"}) {
        ok = ok && WriteFile(gdRoot + "ADX/" + track,
                             AdxEncode(SoundTone(hz, kRate, 2, kRate, 0.2), 2, kRate, 0, kRate));
        hz *= 1.12;
    }
    return ok;
}

} // namespace demodata
