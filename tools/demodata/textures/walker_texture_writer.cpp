// The walkers' placeholder texture lists: framed squares, one colour each.
#include "tools/demodata/textures/walker_texture_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

namespace demodata {

// Writes the walkers' seven texture lists into the prs folder, the large shared one first and then
// six of four pictures each.
bool WriteWalkerTextures(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    // The chain stops at the first list that fails. The six small lists' last arguments are five
    // apart, one more than their picture count.
    return WriteList(prs, "WALKTEX", "walk", kWalkerEffectPictures, 9700) &&
           WriteList(prs, "ZWALKTEX", "zwalk", kWalkerOwnPictures, 9760) &&
           WriteList(prs, "ZWALK2TEX", "zwalk2", kWalkerOwnPictures, 9765) &&
           WriteList(prs, "KWALKTEX", "kwalk", kWalkerOwnPictures, 9770) &&
           WriteList(prs, "KWALK1TEX", "kwalk1", kWalkerOwnPictures, 9775) &&
           WriteList(prs, "VWALKTEX", "vwalk", kWalkerOwnPictures, 9780) &&
           WriteList(prs, "DWALKTEX", "dwalk", kWalkerOwnPictures, 9785);
}

} // namespace demodata
