// What the karate menus, ticker, HUD and signs share: the sprite part tables
// of the karate picture list, the record of each element's task, the busy
// report and the part drawing.
#include "src/petworld/stg_karate/al_karate_ui.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_karate/al_karate.h"

#include <algorithm>

namespace {
constexpr const char* kSource = "Vobi/stg_karate/al_karate_ui";

} // namespace

void KarateRecordFree(Task* task) {
    if (task->work4) MemFreeTagged(task->work4, kSource, __LINE__);
    task->work4 = nullptr;
}

// The menu parts on textures 0 (title strip, window, prompt) and 1 (buttons
// and their labels) of the karate picture list; the rectangles are those of
// our pictures.
const qzSpritePart KarateMenuParts[kKarateMenuParts] = {
    {36, 32, 0, 0, 0, 0, 36, 32, 0, 0x20},        // 0 title strip tile
    {176, 32, 0, 0, 0, 32, 176, 64, 0, 0x20},     // 1 title picture
    {36, 32, 0, 0, 36, 0, 72, 32, 0, 0x20},       // 2 strip tile beyond the title
    {16, 76, 0, 0, 0, 64, 16, 140, 0, 0x22},      // 3 window left edge
    {8, 76, 0, 0, 16, 64, 24, 140, 0, 0x22},      // 4 window pattern tile
    {16, 76, 0, 0, 24, 64, 40, 140, 0, 0x22},     // 5 window right edge
    {8, 76, 0, 0, 40, 64, 48, 140, 0, 0x22},      // 6 window pattern, creature select style
    {40, 64, 0, 0, 0, 140, 40, 204, 0, 0x22},     // 7 prompt left
    {160, 64, 0, 0, 40, 140, 200, 204, 0, 0x22},  // 8 prompt middle
    {40, 64, 0, 0, 200, 140, 240, 204, 0, 0x22},  // 9 prompt right
    {160, 32, 0, 0, 40, 204, 200, 236, 0, 0x20},  // 10 prompt words
    {8, 76, 0, 0, 48, 64, 56, 140, 0, 0x22},      // 11 window pattern, course style
    {8, 8, 0, 0, 0, 0, 8, 8, 0, 0x20},            // 12 unused
    {224, 32, 0, 0, 0, 0, 224, 32, 1, 0x20},      // 13 label: enter
    {8, 8, 0, 0, 0, 0, 8, 8, 1, 0x20},            // 14 unused
    {24, 52, 0, 0, 0, 32, 24, 84, 1, 0x22},       // 15 long frame: left cap
    {18, 52, 0, 0, 24, 32, 42, 84, 1, 0x22},      // 16 long frame: middle pieces
    {18, 52, 0, 0, 42, 32, 60, 84, 1, 0x22},      // 17
    {18, 52, 0, 0, 60, 32, 78, 84, 1, 0x22},      // 18
    {30, 52, 0, 0, 78, 32, 108, 84, 1, 0x22},     // 19 long frame: right cap
    {64, 24, 0, 0, 108, 32, 172, 56, 1, 0x20},    // 20 label: leave
    {20, 36, 0, 0, 0, 84, 20, 120, 1, 0x22},      // 21 short frame
    {80, 36, 0, 0, 20, 84, 100, 120, 1, 0x22},    // 22
    {20, 36, 0, 0, 100, 84, 120, 120, 1, 0x22},   // 23
    {24, 44, 0, 0, 120, 84, 144, 128, 1, 0x22},   // 24 course frame
    {120, 44, 0, 0, 144, 84, 248, 128, 1, 0x22},  // 25
    {24, 44, 0, 0, 120, 84, 144, 128, 1, 0x26},   // 26 (mirrored)
    {120, 24, 0, 0, 0, 128, 120, 152, 1, 0x20},   // 27 label: course 0
    {120, 24, 0, 0, 120, 128, 240, 152, 1, 0x20}, // 28 course 1
    {120, 24, 0, 0, 0, 152, 120, 176, 1, 0x20},   // 29 course 2
    {120, 24, 0, 0, 120, 152, 240, 176, 1, 0x20}, // 30 course 3
    {16, 32, 0, 0, 0, 176, 16, 208, 1, 0x22},     // 31 back frame
    {68, 32, 0, 0, 16, 176, 84, 208, 1, 0x22},    // 32
    {16, 32, 0, 0, 84, 176, 100, 208, 1, 0x22},   // 33
    {48, 20, 0, 0, 100, 180, 148, 200, 1, 0x20},  // 34 label: back
};

// The HUD and sign parts: the sizes, pivots, textures and flags are fixed;
// the rectangles are those of our pictures.
const qzSpritePart KarateHudParts[kKarateHudParts] = {
    {88, 88, 0, 0, 0, 0, 88, 88, 4, 0x20},         // 0 clock face
    {12, 104, 0, 0, 88, 0, 120, 32, 4, 0x24},      // 1 fighter banner, left half (mirrored)
    {244, 104, 0, 0, 88, 0, 120, 32, 4, 0x24},     // 2
    {52, 104, 0, 0, 88, 0, 120, 32, 4, 0x24},      // 3
    {52, 104, 0, 0, 88, 0, 120, 32, 4, 0x20},      // 4 right half
    {244, 104, 0, 0, 88, 0, 120, 32, 4, 0x20},     // 5
    {12, 104, 0, 0, 88, 0, 120, 32, 4, 0x20},      // 6
    {16, 24, 0, 0, 120, 0, 136, 24, 4, 0x20},      // 7 health frame: left cap
    {215, 24, 0, 0, 136, 0, 168, 24, 4, 0x20},     // 8 middle
    {16, 24, 0, 0, 168, 0, 184, 24, 4, 0x20},      // 9 right cap
    {9, 24, 0, 0, 184, 0, 193, 24, 4, 0x20},       // 10 spirit scale pieces
    {14, 24, 0, 0, 193, 0, 207, 24, 4, 0x20},      // 11
    {21, 24, 0, 0, 207, 0, 228, 24, 4, 0x20},      // 12
    {64, 24, 0, 0, 184, 24, 248, 48, 4, 0x20},     // 13
    {21, 24, 0, 0, 207, 0, 228, 24, 4, 0x20},      // 14
    {14, 24, 0, 0, 193, 0, 207, 24, 4, 0x20},      // 15
    {9, 24, 0, 0, 184, 0, 193, 24, 4, 0x20},       // 16
    {235, 16, 0, 0, 0, 88, 235, 104, 4, 0},        // 17 spirit bar frame
    {72, 24, 0, 1, 0, 104, 72, 128, 4, 0x20},      // 18 spirit scale centre mark
    {24, 24, 0, 0, 72, 104, 96, 128, 4, 0x20},     // 19 bout mark: still to fight
    {24, 24, 0, 0, 96, 104, 120, 128, 4, 0x20},    // 20 bout mark: done
    {80, 80, 0, 0, 0, 0, 80, 80, 2, 0x22},         // 21 bout banner (language 0): lead word
    {80, 80, 0, 0, 0, 0, 80, 80, 3, 0x22},         // 22 numbers 1-3
    {80, 80, 0, 0, 80, 0, 160, 80, 3, 0x22},       // 23
    {80, 80, 0, 0, 160, 0, 240, 80, 3, 0x22},      // 24
    {144, 80, 0, 0, 0, 128, 128, 176, 4, 0x22},    // 25 tail word
    {80, 80, 0, 0, 0, 80, 80, 160, 3, 0x22},       // 26 semi-final prefix
    {144, 80, 0, 0, 80, 80, 224, 160, 3, 0x22},    // 27 final
    {256, 96, 128, 48, 0, 80, 256, 176, 2, 0x22},  // 28 fight-start sign
    {256, 80, 168, 40, 80, 0, 256, 80, 2, 0x22},   // 29 knock-out sign
    {80, 80, -88, 40, 0, 160, 80, 240, 3, 0x22},   // 30
    {24, 80, 96, 40, 0, 176, 24, 256, 2, 0x22},    // 31 time-up sign
    {168, 80, 72, 40, 80, 160, 248, 240, 3, 0x22}, // 32
    {80, 80, 0, 0, 0, 0, 80, 80, 3, 0x22},         // 33 numbers 1-3, other languages
    {80, 80, 0, 0, 80, 0, 160, 80, 3, 0x22},       // 34
    {80, 80, 0, 0, 160, 0, 240, 80, 3, 0x22},      // 35
    {184, 80, 0, 0, 128, 128, 256, 176, 4, 0x22},  // 36 lead word, other languages
    {80, 80, 0, 0, 0, 80, 80, 160, 3, 0x22},       // 37
    {144, 80, 0, 0, 80, 80, 224, 160, 3, 0x22},    // 38
    {88, 80, 0, 0, 0, 80, 80, 160, 3, 0x22},       // 39 semi-final prefix, other languages
    {128, 80, 0, 0, 80, 80, 224, 160, 3, 0x22},    // 40 final, other languages
    {152, 80, 76, 40, 24, 176, 176, 256, 2, 0x22}, // 41 result label: win
    {152, 80, 76, 40, 0, 176, 100, 256, 4, 0x22},  // 42 lose
    {256, 64, 128, 32, 0, 0, 256, 64, 5, 0x20},    // 43 draw
    {256, 64, 128, 32, 0, 64, 256, 128, 5, 0x20},  // 44 champion banner
};

const qzSpritePart KarateDigitParts[10] = {
    {28, 40, 0, 0, 104, 176, 132, 216, 4, 0x20}, {28, 40, 0, 0, 134, 176, 162, 216, 4, 0x20},
    {28, 40, 0, 0, 162, 176, 190, 216, 4, 0x20}, {28, 40, 0, 0, 191, 176, 219, 216, 4, 0x20},
    {28, 40, 0, 0, 219, 176, 247, 216, 4, 0x20}, {28, 40, 0, 0, 104, 216, 132, 256, 4, 0x20},
    {28, 40, 0, 0, 134, 216, 162, 256, 4, 0x20}, {28, 40, 0, 0, 163, 216, 191, 256, 4, 0x20},
    {28, 40, 0, 0, 191, 216, 219, 256, 4, 0x20}, {28, 40, 0, 0, 221, 216, 249, 256, 4, 0x20},
};

qzTexList* KarateAdvTexList() {
    return AL_FindTexList(TextLanguage == 0 ? "al_karate_adv_tex_j" : "al_karate_adv_tex_e");
}

bool KaratePaused() {
    return StageState == kStagePause;
}

unsigned KarateMainFlags() {
    return KarateMainTask && KarateMainTask->entity ? KarateMainTask->entity->flags : 0u;
}

void KarateSetBusy() {
    if (KarateMain) KarateMain->event = kKarateEventBusy;
}

void* KarateRecordPtr(Task* task) {
    return task ? task->work4 : nullptr;
}

Task* KarateChildCreate(Task* main, void (*exec)(Task*), void (*display)(Task*), unsigned size) {
    if (!main) return nullptr;
    Task* t = TaskCreateChild(kTaskEntity, exec, main);
    if (!t) return nullptr;
    void* block = MemCallocTagged(1, size, kSource, __LINE__);
    if (!block || !t->entity) {
        if (block) MemFreeTagged(block, kSource, __LINE__);
        TaskDelete(t);
        return nullptr;
    }
    t->work4 = block;
    t->displayAfterSorted = display;
    t->destructor = KarateRecordFree;
    return t;
}

void KarateDrawPart(const qzSpritePart* table, int part, float x, float y, float sx, float sy, float depth,
                    const float* argb) {
    qzTexList* list = KarateAdvTexList();
    if (!table || part < 0) return;
    qzSprite sprite{};
    sprite.x = x;
    sprite.y = y;
    sprite.scaleX = sx;
    sprite.scaleY = sy;
    sprite.texList = list;
    sprite.parts = table;
    if (argb) std::copy(argb, argb + 4, ConstantColor);
    if (list) qzSpriteDraw(part, &sprite, depth, table[part].attr);
    if (argb) std::fill(ConstantColor, ConstantColor + 4, 0.0f);
}
