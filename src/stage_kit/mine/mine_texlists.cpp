// The texture lists of stages 05, 06 and 07 that the mine family's objects
// draw with, and stage 07's groups that its two-player twin loads too.
#include "src/stage_kit/mine/mine_texlists.h"

#include "graphics/texture/qz_texlist.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/wheel.h"
#include "src/stage_module/stage_object_texlists.h"

// Each stage's pictures by name, bound by its load.
namespace {
namespace s05 {
// Holds the picture names of the mine objects' textures for three stages and wraps each name array
// in a list that drawing code can make current. An entry starts as a name with an empty binding,
// which the stage's load fills in place, so the arrays cannot be const. Names recur between
// arrays, such as pum32_1, yet each array has entries of its own, so binding one stage's list does
// not touch another's. For stage 07 a second set of lists lives in the data library and is
// gathered by name before the load.
qzTexName g_drumNames[5] = {{"miu32_mo003", 0, nullptr},
                            {"miu64_loco004", 0, nullptr},
                            {"miu64_mo004", 0, nullptr},
                            {"miu64_mo014", 0, nullptr},
                            {"pum32_1", 0, nullptr}};
qzTexName g_shedNames[4] = {
    {"miu128_loco004", 0, nullptr}, {"miu32_mo004", 0, nullptr}, {"miu64_mo005", 0, nullptr}, {"miu64_mo011", 0, nullptr}};
// The order is the flame's animation, one picture to an age step, so the ten names must stay in
// sequence.
qzTexName g_flameNames[10] = {{"flame01", 0, nullptr}, {"flame02", 0, nullptr}, {"flame03", 0, nullptr},
                              {"flame04", 0, nullptr}, {"flame05", 0, nullptr}, {"flame06", 0, nullptr},
                              {"flame07", 0, nullptr}, {"flame08", 0, nullptr}, {"flame09", 0, nullptr},
                              {"flame10", 0, nullptr}};
} // namespace s05
namespace s06 {
qzTexName g_drumNames[5] = {{"miu32_ms001", 0, nullptr}, {"miu64_loco004", 0, nullptr}, {"miu64_mo004", 0, nullptr}, {"miu64_mo014", 0, nullptr}, {"pum32_1", 0, nullptr}};
qzTexName g_flameNames[10] = {{"flame01", 0, nullptr}, {"flame02", 0, nullptr}, {"flame03", 0, nullptr}, {"flame04", 0, nullptr}, {"flame05", 0, nullptr}, {"flame06", 0, nullptr}, {"flame07", 0, nullptr}, {"flame08", 0, nullptr}, {"flame09", 0, nullptr}, {"flame10", 0, nullptr}};
qzTexName g_motoolNames[7] = {{"miu128_loco002", 0, nullptr}, {"miu64_mo011", 0, nullptr}, {"miu64_ms001", 0, nullptr}, {"miu64_ms002", 0, nullptr}, {"miu64_ms003", 0, nullptr}, {"miu64_ms004", 0, nullptr}, {"pum64_4", 0, nullptr}};
qzTexName g_railWheelNames[6] = {{"miu64_loco002", 0, nullptr}, {"miu64_ms002", 0, nullptr}, {"miu64_ms006", 0, nullptr}, {"miu64_ms008", 0, nullptr}, {"pum128_13", 0, nullptr}, {"pum64_4", 0, nullptr}};
qzTexName g_moventNames[8] = {{"miu128_loco002", 0, nullptr}, {"miu32_mo004", 0, nullptr}, {"miu64_mo014", 0, nullptr}, {"miu64_ms003", 0, nullptr}, {"miu64_ms004", 0, nullptr}, {"miu64_ms009", 0, nullptr}, {"pum128_1", 0, nullptr}, {"pum32_1", 0, nullptr}};
} // namespace s06
namespace s07 {
qzTexName g_drumNames[4] = {{"miu64_loco004", 0, nullptr}, {"miu64_mo014", 0, nullptr}, {"miu64_ms003", 0, nullptr}, {"pum32_1", 0, nullptr}};
qzTexName g_flameNames[10] = {{"flame01", 0, nullptr}, {"flame02", 0, nullptr}, {"flame03", 0, nullptr}, {"flame04", 0, nullptr}, {"flame05", 0, nullptr}, {"flame06", 0, nullptr}, {"flame07", 0, nullptr}, {"flame08", 0, nullptr}, {"flame09", 0, nullptr}, {"flame10", 0, nullptr}};
qzTexName g_mimoclNames[7] = {{"miu128_loco002", 0, nullptr}, {"miu64_mo014", 0, nullptr}, {"miu64_ms003", 0, nullptr}, {"miu64_ms004", 0, nullptr}, {"miu64_ms009", 0, nullptr}, {"pum128_7", 0, nullptr}, {"pum32_1", 0, nullptr}};
} // namespace s07
} // namespace

// No names are given here, so this list starts empty, unlike those below that wrap an array.
qzTexList Stage05ObjTex;
// The count is written by hand and must equal the length of the name array, here 5.
qzTexList Stage05DrumTex = {s05::g_drumNames, 5};
qzTexList Stage05ShedTex = {s05::g_shedNames, 4};
qzTexList Stage05FlameTex = {s05::g_flameNames, 10};

qzTexList Stage06ObjTex;
qzTexList Stage06DrumTex = {s06::g_drumNames, 5};
qzTexList Stage06FlameTex = {s06::g_flameNames, 10};
qzTexList Stage06MotoolTex = {s06::g_motoolNames, 7};
qzTexList Stage06RailWheelTex = {s06::g_railWheelNames, 6};
qzTexList Stage06MoventTex = {s06::g_moventNames, 8};

qzTexList Stage07ObjTex;
qzTexList Stage07DrumTex = {s07::g_drumNames, 4};
qzTexList Stage07FlameTex = {s07::g_flameNames, 10};
qzTexList Stage07MimoclTex = {s07::g_mimoclNames, 7};
// Sized for the case that every momocl row belongs to stage 07: kMomoclRows lists, one for the
// heavy wheel and the closing null.
qzTexList* Stage07LibraryTexLists[kMomoclRows + 2];

void Stage07LibraryTexListsGather() {
    const char* names[kMomoclRows + 1];
    int n = 0;
    // Rows of other stages are skipped, so n may end below the array's size; the gatherer is given
    // the real number of names.
    for (const MomoclRow& row : MomoclRows)
        if (row.stage == 7) names[n++] = row.texName;
    names[n++] = kHeavyWheelTexName;
    StageObjectTexListsGather(names, n, Stage07LibraryTexLists);
}

// Stage07ObjTex is not in this group. The null marks the end, so a new list goes before it.
qzTexList* const Stage07ObjectTexLists[] = {&Stage07DrumTex, &Stage07FlameTex, &Stage07MimoclTex, nullptr};
