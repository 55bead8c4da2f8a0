// Stage 26's robot warning "FogRaderExec": while a robot chases or raises the
// alarm the whole window pulses red fast; while a seen robot comes within 300
// of player 1 it pulses green (fast within 150), and a beep sounds from the
// nearer robot. A running pulse always finishes before the warning stops.
#include <cmath>

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stg26_GrvQuarter/o_gq_robot.h"
#include "src/stg26_GrvQuarter/stg26_objects.h"

// Turns the robots' state and distance into a screen pulse and a beep. FogRaderExec picks colour
// and speed from RobotSlots and RobotPositions and moves a counter from 0 to 60 and back, and
// FogRaderDisplay scales the colour by that counter. FogRaderStart empties RobotSlots, so it has
// to run before the robots are created, or their entries would be lost.
std::int32_t RaderWarning;
std::uint32_t RaderColour;
float RaderSpeed;

namespace {

constexpr int kSeBeep = 0x0003;
constexpr std::uint32_t kAlarmColour = 0x00A02010u;
constexpr std::uint32_t kNearColour = 0x0010A020u;

// Without a player the result lies beyond both green thresholds, so no green pulse starts.
float DistanceTo(const qzVector& q) {
    const EntityData* p = PlayerEntities[0];
    if (!p) return 99999.0f;
    const float dx = q.x - p->pos.x, dy = q.y - p->pos.y, dz = q.z - p->pos.z;
    const float sq = dx * dx + dy * dy + dz * dz;
    return sq < 0.025f ? 0.0f : std::sqrt(sq);
}

// The task has no work block; its counter and its direction, 0 rising and 1 falling, live in
// entity fields.
std::uint16_t& CounterOf(Task* task) { return task->entity->counter; }
std::uint8_t& PhaseOf(Task* task) { return task->entity->command; }

void SetBlend(std::uint32_t bits) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

} // namespace

void FogRaderStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 3, FogRaderExec, "FogRaderExec");
    RobotSlots[0] = RobotSlots[1] = nullptr;
    RaderWarning = 0;
    if (!task) return;
    task->displaySorted = FogRaderDisplay;
    CounterOf(task) = 0;
    PhaseOf(task) = 0;
}

void FogRaderExec(Task* task) {
    bool chase = false, alarm = false;
    float m = 99999.0f;
    for (int i = 0; i < 2; ++i) {
        const ObjectRobotWork* r = RobotSlots[i];
        if (r && r->state == kRobotChase) chase = true;
        if (r && r->state == kRobotAlarm) alarm = true;
        const float d = DistanceTo(RobotPositions[i]);
        if (!r || r->visible) m = d < m ? d : m;
        // A robot on cooldown raises the distance found so far to 150: 90 becomes 150, fails the
        // fast test and takes the slow pulse.
        if (r && r->cooldown != 0 && m < 150.0f) m = 150.0f;
    }
    bool fresh = true;
    // Order matters: red wins over green, and mission 4 is tested after it, so that mission shows
    // red alone.
    if (StageEnded) fresh = false;
    else if (alarm || chase) RaderColour = kAlarmColour, RaderSpeed = 2.0f;
    else if (MissionNumber == 4) fresh = false;
    else if (m < 150.0f) RaderColour = kNearColour, RaderSpeed = 2.0f;
    else if (m < 300.0f) RaderColour = kNearColour, RaderSpeed = 1.0f;
    else fresh = false;
    std::uint16_t& counter = CounterOf(task);
    if (fresh) {
        RaderWarning = 1;
    } else if (counter == 0) {
        // Colour and speed keep their last values until the counter is back at 0, which lets the
        // running pulse finish.
        RaderColour = 0;
        RaderWarning = 0;
        return;
    }
    if (!RaderWarning) return;
    std::uint8_t& phase = PhaseOf(task);
    if (phase == 0) {
        counter = static_cast<std::uint16_t>(static_cast<int>(static_cast<float>(counter) + RaderSpeed));
        if (counter >= 60) {
            counter = 60;
            phase = 1;
        }
    } else if (RaderSpeed < static_cast<float>(counter)) {
        // Reached only with more than one step left, so the unsigned counter cannot wrap: at speed
        // 2 it goes 4, 2, then 0 in the branch below.
        counter = static_cast<std::uint16_t>(static_cast<int>(static_cast<float>(counter) - RaderSpeed));
    } else {
        counter = 0;
        phase = 0;
    }
    // Speed 2 gives 30 frames and speed 1 gives 60, half of a full pulse of 60 or 120 frames.
    // FrameCounter sets the beat, so beeps are not tied to the counter's phase.
    const int period = static_cast<int>(2.0f / std::fabs(RaderSpeed) * 30.0f);
    if (period > 0 && FrameCounter % static_cast<std::uint32_t>(period) == 0 && !StageEnded) {
        const int nearer = DistanceTo(RobotPositions[1]) <= DistanceTo(RobotPositions[0]) ? 1 : 0;
        SePlayTimedAt(kSeBeep, reinterpret_cast<const char*>(task) + 3, &RobotPositions[nearer].x, 1,
                      PlayerHidden() ? 66 : 100, 30);
    }
}

// The overlay covers the whole window at any width.
void FogRaderDisplay(Task* task) {
    if (!RaderWarning) return;
    // At the peak t is 0.333, so alpha reaches 84 and a colour byte of 160 becomes 53.
    const float t = static_cast<float>(CounterOf(task)) / 60.0f * 0.333f;
    const auto part = [t](int shift) {
        return static_cast<std::uint32_t>(static_cast<int>(static_cast<float>((RaderColour >> shift) & 0xFF) * t));
    };
    const std::uint32_t colour = (static_cast<std::uint32_t>(static_cast<int>(255.0f * t)) << 24) | (part(16) << 16) |
                                 (part(8) << 8) | part(0);
    const float w = ScreenWidth, h = ScreenHeight;
    const qzScreenVertex quad[4] = {
        {0.0f, 0.0f, 0.95f, colour}, {0.0f, h, 0.95f, colour}, {w, 0.0f, 0.95f, colour}, {w, h, 0.95f, colour}};
    SetBlend(0x24000000u);
    qzTexPolyListDrawEx(1, 4, quad);
    for (float& c : ConstantColor) c = 0.0f;
    SetBlend(kMaterialBlendAlpha);
}
