// The walkers' placeholder data: texture lists of framed squares, one colour
// each, and model archives of the shared figure.
#include "tools/demodata/textures/walker_data_writer.h"

#include "tools/demodata/player_archive_writer.h"
#include "tools/demodata/textures/screen_lists_writer.h"

#include <vector>

namespace demodata {

bool WriteWalkerTextures(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    return WritePlaceholderList(prs, "WALKTEX", "walk", kWalkerEffectPictures, 9700) &&
           WritePlaceholderList(prs, "ZWALKTEX", "zwalk", kWalkerOwnPictures, 9760) &&
           WritePlaceholderList(prs, "ZWALK2TEX", "zwalk2", kWalkerOwnPictures, 9765) &&
           WritePlaceholderList(prs, "KWALKTEX", "kwalk", kWalkerOwnPictures, 9770) &&
           WritePlaceholderList(prs, "KWALK1TEX", "kwalk1", kWalkerOwnPictures, 9775) &&
           WritePlaceholderList(prs, "VWALKTEX", "vwalk", kWalkerOwnPictures, 9780) &&
           WritePlaceholderList(prs, "DWALKTEX", "dwalk", kWalkerOwnPictures, 9785);
}

bool WriteWalkerModels(const std::string& dataFolder) {
    // The skeleton's five slots from `skeleton`, then the grey prop for each
    // further id (the weapons and what they fire).
    const auto entries = [](int skeleton, std::initializer_list<int> more) {
        std::vector<ModelArchiveEntry> out;
        const FigureNode nodes[5] = {kFigureHips, kFigureTorso, kFigureHead, kFigureLeftLeg, kFigureRightLeg};
        for (int i = 0; i < 5; ++i) out.push_back({skeleton + i, nodes[i]});
        for (int id : more) out.push_back({id, kFigureProp});
        return out;
    };
    // Villain's walker: gun 257, bullet 267, shell 272, blasts 273-276,
    // cannon 287, beam layers 288-290, missile 291.
    const std::vector<ModelArchiveEntry> villain =
        entries(248, {257, 267, 272, 273, 274, 275, 276, 287, 288, 289, 290, 291});
    // Fox's walker: gun 302, beam layers 322-324, missile 325, shell 327, blasts 328-331.
    const std::vector<ModelArchiveEntry> fox = entries(293, {302, 322, 323, 324, 325, 327, 328, 329, 330, 331});
    return WriteFigureArchives(dataFolder, "ZWALKMDL.PRS", "ZWALKMTN.PRS", villain) &&
           WriteFigureArchives(dataFolder, "KWALKMDL.PRS", "KWALKMTN.PRS", fox);
}

} // namespace demodata
