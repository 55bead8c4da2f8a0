// The texture lists of stage 22's own objects, named entry by entry.
#include "src/stg22_DedarAduvez/stg22_texlists.h"

#include "graphics/texture/qz_texlist.h"

namespace {

// Lays the texture lists out as static data in three layers: file-local arrays of named entries,
// list headers that pair an array with its entry count, and a null-ended array of pointers to the
// headers. The entries are not const because the binding by name fills them at the load. Pictures
// are addressed by position, as the tank's liquid does with entries 4 to 16, so the order inside
// an array matters as much as the names.
qzTexName g_lever[10] = {
    {"miu128_cg007", 0, nullptr}, {"miu128_cg019", 0, nullptr}, {"miu64_cg005", 0, nullptr},
    {"miu64_cg007", 0, nullptr},  {"miu64_cg009", 0, nullptr},  {"miu64_cg010", 0, nullptr},
    {"miu64_cg012", 0, nullptr},  {"miu64_cg017", 0, nullptr},  {"miu64_cg018", 0, nullptr},
    {"miu64_cg019", 0, nullptr}};
qzTexName g_arrow[5] = {{"miu64_cg001", 0, nullptr}, {"miu64_cg006", 0, nullptr}, {"miu64_cg009", 0, nullptr},
                        {"miu64_cg012", 0, nullptr}, {"miu64_cg019", 0, nullptr}};
qzTexName g_poison[kStage22PoisonPictures] = {
    {"miu128_cg005", 0, nullptr}, {"miu128_cg007", 0, nullptr}, {"miu64_cg001", 0, nullptr},
    {"miu64_cg009", 0, nullptr},  {"tx_poison001", 0, nullptr}, {"tx_poison002", 0, nullptr},
    {"tx_poison003", 0, nullptr}, {"tx_poison004", 0, nullptr}, {"tx_poison005", 0, nullptr},
    {"tx_poison006", 0, nullptr}, {"tx_poison007", 0, nullptr}, {"tx_poison008", 0, nullptr},
    {"tx_poison009", 0, nullptr}, {"tx_poison010", 0, nullptr}, {"tx_poison011", 0, nullptr},
    {"tx_poison012", 0, nullptr}, {"tx_poison013", 0, nullptr}};
qzTexName g_panel[3][1] = {{{"miu64_cg022", 0, nullptr}}, {{"miu64_cg023", 0, nullptr}}, {{"miu64_cg024", 0, nullptr}}};
// The first picture is the same in each row, so only entry 1 changes with the picture index: index
// 1 gives miu64_cg023, as in row 1 of the panel.
qzTexName g_lightBox[3][2] = {{{"miu32_cg006", 0, nullptr}, {"miu64_cg022", 0, nullptr}},
                              {{"miu32_cg006", 0, nullptr}, {"miu64_cg023", 0, nullptr}},
                              {{"miu32_cg006", 0, nullptr}, {"miu64_cg024", 0, nullptr}}};
qzTexName g_lamp[1] = {{"miu32_cg007", 0, nullptr}};

} // namespace

// The literal count has to match its array; a lower one would leave the last entries out.
qzTexList Stage22LeverTexList = {g_lever, 10};
qzTexList Stage22ArrowTexList = {g_arrow, 5};
qzTexList Stage22PoisonTexList = {g_poison, kStage22PoisonPictures};
qzTexList Stage22PanelTexLists[3] = {{g_panel[0], 1}, {g_panel[1], 1}, {g_panel[2], 1}};
qzTexList Stage22LightBoxTexLists[3] = {{g_lightBox[0], 2}, {g_lightBox[1], 2}, {g_lightBox[2], 2}};
qzTexList Stage22LampTexList = {g_lamp, 1};

qzTexList* const Stage22OwnTexLists[] = {
    &Stage22LeverTexList,        &Stage22ArrowTexList,        &Stage22PoisonTexList,       &Stage22PanelTexLists[0],
    &Stage22PanelTexLists[1],    &Stage22PanelTexLists[2],    &Stage22LightBoxTexLists[0], &Stage22LightBoxTexLists[1],
    &Stage22LightBoxTexLists[2], &Stage22LampTexList,         nullptr};
