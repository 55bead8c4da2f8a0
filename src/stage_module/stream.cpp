// The horizontal wind streams' shared tests: inside, the push, and the
// release of their particle child.
#include "src/stage_module/stream.h"

#include "graphics/math/qz_matrix.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

#include <cmath>

// Tests player 1 against a stream by projecting his horizontal offset onto the flow direction, and
// scales the push by a distance d that the caller supplies.
int StreamInsideTest(const Task* stream) {
    const EntityData* p = PlayerEntities[0];
    const EntityData* e = stream ? stream->entity : nullptr;
    if (!p || !e) return 0;
    const float r = e->scale.x, l = e->scale.y;
    if (std::fabs(p->pos.y - e->pos.y) > r) return 0;
    const float dx = p->pos.x - e->pos.x, dz = p->pos.z - e->pos.z;
    const float ux = -qzSinAng(e->rot.y), uz = -qzCosAng(e->rot.y);
    const float t = dx * ux + dz * uz;
    if (t < 0.0f || t > l) return 0;
    // Taking away the part along the flow leaves the sideways offset, whose square is compared
    // with r * r to spare a root.
    const float sx = dx - t * ux, sz = dz - t * uz;
    return sx * sx + sz * sz < r * r ? 1 : 0;
}

float StreamPushForce(const Task* stream, float d) {
    const float l = stream && stream->entity ? stream->entity->scale.y : 0.0f;
    const float along = l != 0.0f ? 1.5f - d / l : 1.5f;
    // The pulse runs from 0.75 to 1, so the push peaks at 0.45 for d = 0 and at 0.15 for d = L.
    const float pulse = (qzCosAng(static_cast<std::int32_t>(FrameCounter * 1024u)) + 1.0f) * 0.125f + 0.75f;
    return along * 0.3f * pulse;
}

void StreamDestroy(Task* task) {
    if (auto* child = static_cast<Task*>(task->work4)) child->exec = TaskDelete;
    task->work4 = nullptr;
}
