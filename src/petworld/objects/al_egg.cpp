// The egg's timers and counters: carry angle, state by origin, shakes,
// growth and squash spring, collision delay, the resting egg's countdowns.
#include "src/petworld/objects/al_egg.h"

#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"

#include <algorithm>
#include <cstring>

// Computes an egg's timers, growth and hatching conditions on plain values, so the egg task only
// has to act on the results. AL_EggStateInit fills the state that the step functions then advance
// one frame per call. Shaking while carried uses up shakesLeft, and once that is zero
// AL_EggRestStep lets the short wobble countdown run beside the long hatch timer. Its results have
// the same numbers as the egg task's modes.
float AL_EggCarryAngleOf(int character, float size) {
    float h = 0.0f, k = 0.0f;
    switch (character) {
    case kCharVexon:
    case kCharUmbrix:
    case kCharBrawlkin:
    case kCharSorla:
        h = 3.5f;
        k = -2304.0f;
        break;
    case kCharKitso:
        h = 3.0f;
        k = -3072.0f;
        break;
    case kCharGorvak:
        h = 3.2f;
        k = 1792.0f;
        break;
    default:
        return 0.0f;
    }
    // With size 7, half is 3.5: Kitso gets (3.5 - 3.0) * -3072 = -1536, while the first group gets
    // 0.
    return (size * 0.5f - h) * k;
}

float AL_EggCarryAngle(float size) {
    if (!PlayerEntities[0]) return 0.0f;
    return AL_EggCarryAngleOf(Player1Character, size);
}

void AL_EggStateInit(AL_EggState* s, int origin) {
    std::memset(s, 0, sizeof *s);
    s->origin = origin;
    s->shakesLeft = kEggShakes;
    const int r = static_cast<int>(platform::crt::Rand01() * 90.0f);
    // Between 100 * 60 = 6000 and 189 * 60 = 11340 resting frames.
    s->hatchTimer = (100 + r) * 60;
    switch (origin) {
    case kEggRestored:
        s->scale = s->squash = 1.0f;
        break;
    case kEggAppearing:
        s->scale = 0.1f;
        s->squash = 0.2f;
        break;
    case kEggReborn:
        s->collisionDelay = kEggRebornDelay;
        s->scale = s->squash = 1.0f;
        break;
    case kEggDelivered:
        s->collisionDelay = kEggDeliveredDelay;
        s->scale = s->squash = 1.0f;
        break;
    default:
        break;
    }
}

void AL_EggShakeStep(AL_EggState* s, float force) {
    bool changed = false;
    // The gap between 0.1 and 0.2 keeps a force hovering near one limit from counting repeatedly.
    // Eight changes, four shakes out and back, use up the count.
    if (force < 0.1f && s->shakePhase == 1) {
        s->shakePhase = 0;
        changed = true;
    } else if (force > 0.2f && s->shakePhase == 0) {
        s->shakePhase = 1;
        changed = true;
    }
    if (changed && s->shakesLeft > 0) --s->shakesLeft;
}

void AL_EggGrowStep(AL_EggState* s) {
    if (s->scale < 1.0f) s->scale += 0.06f;
    // The spring pulls squash towards 1 and overshoots before settling: from 0.2 the first speed
    // is 0.8 * 0.15 = 0.12, giving 0.32.
    s->squashSpeed = (1.0f - s->squash) * 0.15f + s->squashSpeed;
    s->squash += s->squashSpeed;
    s->squashSpeed *= 0.9f;
}

bool AL_EggCollides(AL_EggState* s) {
    if (s->collisionDelay > 0) {
        --s->collisionDelay;
        return false;
    }
    // An egg that starts at 0.1 passes 0.8 on its twelfth growth step (0.1 + 12 * 0.06 = 0.82).
    return s->scale > 0.8f;
}

int AL_EggWobbleCountdown() {
    return 60 + static_cast<int>(platform::crt::Rand01() * 120.0f);
}

int AL_EggRestStep(AL_EggState* s, std::uint16_t* countdown, std::uint8_t character[4], bool carried,
                   bool pushed) {
    if (carried) return kEggRestCarried;
    if (s->shakesLeft == 0) {
        // The test uses the value before the decrement, so a countdown of 60 ends on the 61st
        // call.
        if ((*countdown)-- == 0) {
            character[0] = static_cast<std::uint8_t>(std::min(character[0] + 1, 4));
            character[1] = static_cast<std::uint8_t>(std::min(character[1] + 1, 4));
            character[2] = static_cast<std::uint8_t>(std::max(character[2] - 1, 0));
            character[3] = static_cast<std::uint8_t>(std::max(character[3] - 1, 0));
            return kEggRestWobbles;
        }
    }
    if (s->hatchTimer-- < 0) return kEggRestWobbles;
    return pushed ? kEggRestMoves : kEggRestStays;
}
