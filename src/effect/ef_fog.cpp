// The stage fog manager. The fog file is refused unless it holds a whole
// record: a short file would otherwise leave the record's tail from the
// previous stage. The record is converted afresh on every load (its marks are
// forgotten first), so a stage loaded twice gets the same fog.
#include "src/effect/ef_fog.h"

#include "engine/Base/Log.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/float_to_int.h"
#include "src/core/file_ctl.h"
#include "src/core/swap_once.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"

#include <algorithm>
#include <cstring>

namespace {

// Drives the global qzFog values and has them applied. FogStart loads a record and starts a
// manager, while FogStartDefault starts one without a record. The manager's exec keeps one fog
// task in place, and that task applies the current record on each run, or blends toward the target
// when both are set. The busy flag holds the fog task off while the control record is being
// changed. FogReset removes both tasks and restores the default values.
constexpr int kModes[6] = {0, 2, 4, 5, 6, 7};

int ModeOf(const FogRecord* r) {
    // Flags 0x00030002 give index 3, which is mode 5.
    const std::uint32_t index = r->flags >> 16 & 0xF;
    // Indices past the table are outside the files' range: the default mode.
    return index < 6 ? kModes[index] : 5;
}

void FogOff(std::uint32_t colour, float far) {
    qzFog.colour = colour;
    qzFog.near = -10.0f;
    qzFog.far = far;
    qzFog.mode = 0;
}

void FogResetValues() {
    qzFog.colour = 0x00FFFFFFu;
    qzFog.near = -10.0f;
    qzFog.far = -100000.0f;
    qzFog.mode = 0;
}

void FogTaskDestroy(Task* task) {
    // With the pointer cleared, the manager's next run creates a replacement.
    if (FogControl.fogTask == task) FogControl.fogTask = nullptr;
}

// The fog task goes down with its manager. Its pointer and destructor are cleared first, so
// FogTaskDestroy does not run for it. While TaskCurrentFunc is set the task is only marked as
// deleted, otherwise it is deleted on the spot.
void ManagerDestroy(Task* task) {
    if (FogControl.fogTask) {
        Task* fog = FogControl.fogTask;
        FogControl.fogTask = nullptr;
        fog->destructor = nullptr;
        if (TaskCurrentFunc) TaskSetDeleted(fog);
        else TaskDelete(fog);
    }
    if (FogControl.manager == task) {
        FogResetValues();
        qzFogApply();
        FogControl.manager = nullptr;
    }
}

bool StartManager() {
    Task* task = TaskCreate(1, FogtaskManExec, "FogtaskManExec");
    if (!task) return false;
    task->destructor = ManagerDestroy;
    FogControl.manager = task;
    return true;
}

} // namespace

FogControlRecord FogControl;

int FogLoadFile(const char* name, FogRecord* record) {
    unsigned char* scratch = FileScratchArea();
    int size = 0;
    const bool read = scratch && FileReadToBuffer(name, scratch, kFileScratchSize, &size) == 0;
    if (!read || size < static_cast<int>(sizeof(FogRecord))) {
        // Only a short file is logged; a failed read passes silently.
        if (read)
            Magic::Base::Log(Magic::Base::kLogError, "ef_fog", "%s: %d bytes, a fog record needs %zu; no fog", name,
                             size, sizeof(FogRecord));
        std::memset(record, 0, sizeof *record);
        // The zeroed far of 0 would count as fog on, so it is raised to the limit that sends
        // FogApply down its off path.
        record->far = kFogOffFar;
        return 0;
    }
    std::memcpy(record, scratch, sizeof *record);
    QXVSwapMarksForget(record, sizeof *record);
    auto* words = reinterpret_cast<unsigned char*>(record);
    // Every field is four bytes wide, floats included, so the record converts as 132 plain words.
    for (std::size_t at = 0; at < sizeof *record; at += 4) SwapOnce32(words + at);
    return 1;
}

void FogApply(const FogRecord* record) {
    if (record->far >= kFogOffFar) {
        FogOff(record->colour, record->far);
    } else {
        qzFog.colour = record->colour;
        qzFog.far = record->far;
        if (record->flags & 2) {
            qzFog.near = record->near;
            qzFog.mode = ModeOf(record);
        } else {
            qzFog.near = -10.0f;
            qzFog.mode = 5;
        }
    }
    qzFogApply();
}

// Whether near is blended, and which mode applies, depends on a's flags alone. Far is blended even
// if just one record is fog off: from 100000 to 2000, a blend of 0.5 gives 51000.
void FogCrossFade(const FogRecord* a, const FogRecord* b, float blend) {
    const float t = std::min(1.0f, std::max(0.0f, blend));
    if (a->far >= kFogOffFar && b->far >= kFogOffFar) {
        FogOff(a->colour, a->far);
    } else {
        qzFog.colour = ColorLerp(a->colour, b->colour, t);
        qzFog.far = static_cast<float>(platform::crt::FloatToIntSaturated(a->far + t * (b->far - a->far)));
        if (a->flags & 2) {
            qzFog.mode = ModeOf(a);
            qzFog.near = a->near + t * (b->near - a->near);
        } else {
            qzFog.mode = 5;
            qzFog.near = -50.0f;
        }
    }
    qzFogApply();
}

void FogStart(const char* name, FogRecord* record) {
    // A running manager keeps its record, so FogReset has to come before a change of fog file.
    if (FogControl.manager) return;
    FogControl.busy = 1;
    FogControl.current = record;
    FogControl.target = nullptr;
    FogLoadFile(name, record);
    // Fog stays off, with the previous colour and far, until the fog task first applies the
    // record.
    FogOff(qzFog.colour, qzFog.far);
    qzFogApply();
    StartManager();
    FogControl.busy = 0;
}

void FogStartDefault() {
    if (FogControl.manager) return;
    FogControl.busy = 1;
    FogControl.current = nullptr;
    FogControl.target = nullptr;
    FogOff(qzFog.colour, qzFog.far);
    qzFogApply();
    StartManager();
    FogControl.busy = 0;
}

void FogReset() {
    FogControl.busy = 1;
    if (Task* manager = FogControl.manager) {
        // Pointer and destructor are cleared before the direct call, so the cleanup runs once and
        // leaves the value reset to the lines below.
        FogControl.manager = nullptr;
        manager->destructor = nullptr;
        ManagerDestroy(manager);
        if (TaskCurrentFunc) TaskSetDeleted(manager);
        else TaskDelete(manager);
    }
    FogResetValues();
    if (!FogSuppressed) QXVFogSet(qzFog.mode, qzFog.near, qzFog.far, qzFog.colour);
    FogControl.current = FogControl.target = nullptr;
    FogControl.busy = 0;
}

void FogtaskManExec(Task*) {
    // If creating the fog task fails, the pointer stays null and the next run tries again.
    if (FogControl.fogTask) return;
    Task* fog = TaskCreate(1, FogTaskExec, "FogTaskExec");
    if (!fog) return;
    fog->destructor = FogTaskDestroy;
    FogControl.fogTask = fog;
}

void FogTaskExec(Task* task) {
    // A fog task that was replaced or detached from the control record must not touch the fog.
    if (FogControl.fogTask != task || FogControl.busy) return;
    if (FogControl.current && FogControl.target) {
        FogCrossFade(FogControl.current, FogControl.target, FogControl.blend);
    } else if (FogControl.current) {
        FogApply(FogControl.current);
    }
}
