// The special models of body kind 3: the table's entries, the four-row
// motion table made from them and the drawing through the second player.
#include "src/petworld/creature/vobi_special.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"

#include <cstring>

namespace {

// The template: end mode, next row, blend frames, speed.
struct TemplateRow {
    std::int16_t endMode;
    std::int32_t next;
    std::int32_t blendFrames;
    float speed;
};
constexpr TemplateRow kTemplate[kSpecialRows] = {
    {kMotionEndLoop, -1, 15, 0.5f},
    {kMotionEndLoop, -1, 15, 0.5f},
    {kMotionEndHoldBlend, 1, 15, 0.5f},
    {kMotionEndHoldBlend, 1, 15, 0.5f},
};

} // namespace

// Walks from the first entry instead of indexing directly, because an entry without a model ends
// the table: with entry 1 lacking a model, index 2 gives null even if data follows. Whole entries
// alone count, so a room of 50 bytes holds two of 20.
const AlSpecialModel* AL_SpecialModelOf(int index) {
    if (index < 0) return nullptr;
    const auto* table = static_cast<const AlSpecialModel*>(DataLibGetSymbol("AL_SpecialModelTable"));
    if (!table) return nullptr;
    // Only as far as the library holds the table.
    const std::size_t entries = DataLibRoom(table) / sizeof(AlSpecialModel);
    for (std::size_t i = 0; i < entries; ++i) {
        if (!table[i].model.get()) return nullptr;
        if (i == static_cast<std::size_t>(index)) return &table[i];
    }
    return nullptr;
}

int AL_SetupSpecialMotion(MotionTableEntry* table, int index) {
    if (!table) return 0;
    // Cleared before the lookup, so a missing entry leaves four zeroed rows; the caller's array
    // must have room for all four.
    std::memset(static_cast<void*>(table), 0, sizeof(MotionTableEntry) * kSpecialRows);
    const AlSpecialModel* entry = AL_SpecialModelOf(index);
    if (!entry) return 0;
    for (int k = 0; k < kSpecialRows; ++k) {
        const qzMotion* motion = entry->motion[k].get();
        MotionTableEntry& row = table[k];
        row.endMode = kTemplate[k].endMode;
        row.kind = 0;
        row.next = kTemplate[k].next;
        row.blendFrames = kTemplate[k].blendFrames;
        row.start = 0.0f;
        // The end is the last frame's number, not the count: 31 frames end at 30.0, while a single
        // frame or no motion ends at 0.
        row.end = motion && motion->frameCount > 1 ? static_cast<float>(motion->frameCount - 1) : 0.0f;
        row.speed = kTemplate[k].speed;
        row.motion = motion;
    }
    return 1;
}

void AL_DrawSpecialModel(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work || !work->record) return;
    const AlSpecialModel* entry = AL_SpecialModelOf(work->record->bytes[222]);
    // The push is tried last, so neither early return owes a pop.
    if (!entry || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, work->head.pos.x, work->head.pos.y, work->head.pos.z);
    // Turns are applied in the order Z, X, Y; another order would give another facing. Zero angles
    // are skipped because they change nothing.
    if (work->head.rot.z) qzMtxRotZOrTop(nullptr, work->head.rot.z);
    if (work->head.rot.x) qzMtxRotXOrTop(nullptr, work->head.rot.x);
    if (work->head.rot.y) qzMtxRotYOrTop(nullptr, work->head.rot.y);
    // Without a table or a current motion the same model is drawn unposed.
    if (work->specialMotion.table && work->specialMotion.current.motion)
        MotionCtrlDraw(&work->specialMotion, entry->model.get());
    else
        qzObjectDraw(entry->model.get());
    qzMtxPop();
}
