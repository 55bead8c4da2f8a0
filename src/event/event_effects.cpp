// Event effects: the effect cue, glows with their flicker patterns, the
// lens-flare point, the debris models' tasks and the screen sprites' tasks.
#include "src/event/event_effects.h"

#include "engine/Base/Log.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/line3d.h"
#include "src/event/event_draw.h"
#include "src/event/event_module.h"
#include "src/event/event_scene.h"
#include "src/event/event_timeline.h"
#include "src/event/loader.h"

#include <cmath>
#include <cstring>

// Turns event cues into visible effects timed by the shared EventClock. EventEffectCueRun sends a
// cue to the flare point, the glow slots or the general effect starter. Glows live in a fixed
// table that EventGlowsDraw goes through, computing brightness afresh from the clock and dropping
// glows that belong to another scene. Debris and screen sprites instead run as tasks:
// EventDebrisSpawnOf and EventSpriteOf turn a cue into a start record, the start functions create
// the tasks, and their exec and display functions then move and draw them. Glow and sprite
// textures come from EventSceneFile, so it must be loaded for them to appear.
qzVector EventFlarePoint;
// A slot is free when its id is 0; the other fields of a free slot may hold old values.
EventGlow EventGlows[kEventGlowSlots];

namespace {

constexpr const char* kDebrisSource = "..\\..\\src\\Event\\mdlEffect";
constexpr float kDegreeUnits = 182.04445f;

// Flicker steps: 1 ramp up, 2 ramp down, 3 off, 0 hold.
struct GlowStep {
    std::int8_t kind;
    // A step of 0 frames is never selected, because the running end does not move past the time
    // sought.
    std::int8_t frames;
};
struct GlowPattern {
    int count;
    GlowStep steps[7];
};
// Entry 0 is empty, so a cue's pattern number indexes the table directly. Pattern 2 is a sawtooth:
// it climbs 0, 0.2, 0.4, 0.6, 0.8 over five frames and then starts again at 0.
const GlowPattern kPatterns[kEventGlowPatterns + 1] = {
    {0, {}},
    {3, {{1, 2}, {2, 3}, {0, 3}}},
    {2, {{1, 5}, {3, 0}}},
    {2, {{1, 10}, {3, 0}}},
    {3, {{1, 5}, {2, 2}, {0, 3}}},
    {2, {{1, 12}, {3, 0}}},
    {5, {{1, 2}, {3, 0}, {1, 2}, {3, 0}, {0, 5}}},
    {7, {{1, 4}, {3, 0}, {1, 4}, {3, 0}, {1, 4}, {3, 0}, {0, 10}}},
    {3, {{1, 15}, {3, 0}, {0, 3}}},
    {5, {{1, 13}, {3, 0}, {1, 5}, {3, 0}, {0, 3}}},
    {2, {{1, 8}, {2, 8}}},
    {3, {{1, 12}, {2, 12}, {0, 5}}},
    {2, {{1, 8}, {2, 1}}},
};

using platform::crt::Rand01;

std::int32_t DegreesToUnits(float degrees) { return static_cast<std::int32_t>(degrees * kDegreeUnits); }

const EventScene* CurrentScene() {
    if (!EventSceneFile || !EventSceneFile->scenes || EventClock.scene < 0 || EventClock.scene > EventSceneFile->sceneCount)
        return nullptr;
    return &EventSceneFile->scenes.get()[EventClock.scene];
}

// The current scene's locator motion `index` (null outside its list).
const qzMotion* LocatorMotion(int index) {
    const EventScene* s = CurrentScene();
    if (!s || !s->locators || index < 0 || index >= s->locatorCount) return nullptr;
    return s->locators.get()[index];
}

// The sprite part a glow or sprite is drawn with (sprites point at their
// parts with 32-bit fields: it lives in the low arena).
qzSpritePart* PartSlot(const qzSpritePart& part) {
    // Allocated once, on the first call, and shared by glows and screen sprites. Each call
    // overwrites it, so a pointer from an earlier call sees the newest part. If the allocation
    // fails, the slot stays null and callers must skip their draw.
    static auto* const slot = static_cast<qzSpritePart*>(platform::LowCalloc(1, sizeof(qzSpritePart)));
    if (slot) *slot = part;
    return slot;
}

void BlendSet(std::uint32_t bits) {
    // Only the blend bits are replaced; the current material's other attributes survive. Bits
    // passed in outside the mask would be set as well.
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

// A box chunk model of half sizes (x, y, z) in one colour, in the low arena
// so that its record can point at its word lists.
qzChunkModel* BoxModel(float hx, float hy, float hz, std::uint32_t argb) {
    struct Face {
        int axis;
        float sign;
    };
    const Face faces[6] = {{2, 1}, {2, -1}, {0, 1}, {0, -1}, {1, 1}, {1, -1}};
    const float half[3] = {hx, hy, hz};
    // Two head words, 24 vertices of six floats (position and normal), and the end word: 147
    // words. This must match what the loop below writes.
    constexpr std::size_t kVertexWords = 2 + 24 * 6 + 1;
    // Four colour words, three strip head words, six strips of five words and the end word: 38 in
    // all.
    constexpr std::size_t kPolygonWords = 4 + 3 + 6 * 5 + 1;
    auto* model = static_cast<qzChunkModel*>(platform::LowCalloc(1, sizeof(qzChunkModel)));
    auto* v = static_cast<std::uint32_t*>(platform::LowCalloc(kVertexWords, 4));
    auto* p = static_cast<std::uint16_t*>(platform::LowCalloc(kPolygonWords, 2));
    if (!model || !v || !p) return nullptr;
    std::size_t n = 0;
    v[n++] = 41u | (1u + 24u * 6u) << 16;
    v[n++] = 24u << 16;
    // Every face gets four vertices of its own, 24 instead of 8, because a corner shared by three
    // faces would need three different normals.
    for (const Face& f : faces) {
        // The two axes spanning the face: for axis 2 they are 0 and 1.
        const int a = (f.axis + 1) % 3, b = (f.axis + 2) % 3;
        // The corners zigzag across the face because its four vertices are later written as one
        // strip.
        const float corner[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
        for (const auto& c : corner) {
            float pos[3], nrm[3] = {0, 0, 0};
            pos[f.axis] = f.sign * half[f.axis];
            pos[a] = c[0] * half[a];
            pos[b] = c[1] * half[b];
            nrm[f.axis] = f.sign;
            // memcpy stores the float's bit pattern in the word list without converting its value
            // to an integer.
            for (float x : pos) std::memcpy(&v[n++], &x, 4);
            for (float x : nrm) std::memcpy(&v[n++], &x, 4);
        }
    }
    v[n++] = 255;
    std::size_t k = 0;
    p[k++] = 17;
    p[k++] = 2;
    p[k++] = static_cast<std::uint16_t>((argb >> 8 & 0xFF) << 8 | (argb >> 16 & 0xFF));
    p[k++] = static_cast<std::uint16_t>((argb >> 24) << 8 | (argb & 0xFF));
    p[k++] = 64 | 0x01 << 8;
    // The size word is reserved here and filled in once the strips are written. It counts the
    // words after itself: the strip count plus 6 * 5, so 31.
    const std::size_t sizeAt = k++;
    p[k++] = 6;
    for (int face = 0; face < 6; ++face) {
        p[k++] = 4;
        for (int i = 0; i < 4; ++i) p[k++] = static_cast<std::uint16_t>(face * 4 + i);
    }
    p[sizeAt] = static_cast<std::uint16_t>(k - sizeAt - 1);
    p[k++] = 255;
    model->vlist = v;
    model->plist = p;
    // Half the box's diagonal, the smallest sphere about the origin that holds every corner. The
    // 1.5 cube gives about 2.6.
    model->radius = std::sqrt(hx * hx + hy * hy + hz * hz);
    return model;
}

} // namespace

// The event texture list's texture `index` and its size: false when the
// index lies outside the list or the size table.
bool EventTextureSize(int index, int* width, int* height) {
    if (!EventSceneFile || !EventSceneFile->texList || !EventSceneFile->texSizes) return false;
    if (index < 0 || static_cast<std::uint32_t>(index) >= EventSceneFile->texList->count) return false;
    // The table holds width and height pairs, so texture 3 reads entries 6 and 7. The index is
    // checked against the texture list's count alone, so the table needs a pair for each listed
    // texture.
    const std::uint16_t* sizes = EventSceneFile->texSizes.get();
    *width = sizes[2 * index];
    *height = sizes[2 * index + 1];
    return true;
}

qzChunkModel* EventDebrisModel(int index) {
    // All the models are built together on the first call and then shared by every piece of
    // debris, so callers must not change or free them. An entry is null if its allocation failed.
    static qzChunkModel* const models[kEventDebrisModels] = {
        BoxModel(1.5f, 1.5f, 1.5f, 0xFF8C7A64u), // a stone
        BoxModel(3.0f, 0.4f, 2.0f, 0xFFB0A080u), // a plank
        BoxModel(0.8f, 2.5f, 0.8f, 0xFF707880u), // a shard
    };
    if (index < 0 || index >= kEventDebrisModels) return nullptr;
    return models[index];
}

void EventEffectCueRun(const EventEffectCue& cue) {
    if (cue.kind < 1 || cue.kind > 18) return;
    qzVector p;
    // The result is ignored: without a usable locator, p is the origin and the effect starts
    // there. The fraction of the local frame is dropped, so locators are sampled on whole frames.
    EventLocatorEval(&p, LocatorMotion(cue.locator), std::trunc(EventClock.localFrame));
    switch (cue.kind) {
    case 8:
        EventFlarePoint = p;
        EventTimeline.flareOn = 1;
        break;
    case 9: EventTimeline.flareOn = 0; break;
    case 17: EventGlowAdd(cue); break;
    // Glow cues reuse the velocity fields: velocity[1] is the glow's id both when adding and when
    // removing.
    case 18: EventGlowRemove(cue.velocity[1]); break;
    default: {
        const qzVector v = {cue.velocity[0], cue.velocity[1], cue.velocity[2]};
        EventEffectStart(cue.kind, &p, &v, cue.scale);
        break;
    }
    }
}

void EventGlowsClear() { std::memset(EventGlows, 0, sizeof EventGlows); }

// Takes the first free slot; when none is free the glow is dropped without notice. Ids are not
// checked for duplicates, so two glows may share one and are then removed together.
void EventGlowAdd(const EventEffectCue& cue) {
    for (EventGlow& g : EventGlows) {
        if (g.id != 0) continue;
        // The 0.1 keeps a whole number stored slightly low, such as 2.9999, from being truncated
        // to 2.
        g.id = static_cast<std::int32_t>(cue.velocity[1] + 0.1f);
        g.pattern = static_cast<std::int32_t>(cue.velocity[0] + 0.1f);
        g.texture = static_cast<std::int16_t>(cue.scale + 0.1f);
        g.scene = EventClock.scene;
        g.locator = cue.locator;
        g.size = cue.velocity[2];
        // Counting from the cue's own frame, not the current clock, keeps the flicker in phase
        // even if the cue runs late.
        g.start = static_cast<float>(cue.frame);
        return;
    }
}

void EventGlowRemove(float id) {
    // Ids below 0.7 are ignored, since 0 marks a free slot. Otherwise the id matches within 0.3,
    // which absorbs float error without reaching a neighbouring whole id.
    if (id + 0.3f < 1.0f) return;
    for (EventGlow& g : EventGlows) {
        const float v = static_cast<float>(g.id);
        if (g.id != 0 && v >= id - 0.3f && v <= id + 0.3f) g.id = 0;
    }
}

// Finds the step containing t by adding up step lengths, with t wrapped into one cycle. Pattern 1
// lasts 2 + 3 + 3 = 8 frames: t = 11 wraps to 3, one frame into the three-frame ramp down, giving
// 1 - 1/3, about 0.67. Unknown and empty patterns give 0.
float EventGlowPatternAt(int pattern, float t) {
    if (pattern < 1 || pattern > kEventGlowPatterns) return 0.0f;
    const GlowPattern& p = kPatterns[pattern];
    float total = 0.0f;
    for (int i = 0; i < p.count; ++i) total += p.steps[i].frames;
    if (total <= 0.0f) return 0.0f;
    t = std::fmod(t, total);
    // fmod keeps the sign of t, so a time before the start is moved into the cycle: -1 in an
    // 8-frame pattern becomes 7.
    if (t < 0.0f) t += total;
    float end = 0.0f;
    int lastRamp = 0;
    for (int i = 0; i < p.count; ++i) {
        const GlowStep& s = p.steps[i];
        const float begin = end;
        end += s.frames;
        if (end > t) {
            const float part = s.frames > 0 ? (t - begin) / s.frames : 0.0f;
            switch (s.kind) {
            case 1: return part;
            case 2: return 1.0f - part;
            // A hold keeps the level the last ramp ended on: 1 after a ramp up, 0 after a ramp
            // down or when no ramp came before. Off steps do not alter lastRamp.
            case 0: return lastRamp == 1 ? 1.0f : 0.0f;
            default: return 0.0f;
            }
        }
        if (s.kind == 1 || s.kind == 2) lastRamp = s.kind;
    }
    return 0.0f;
}

float EventGlowIntensity(const EventGlow& glow) { return EventGlowPatternAt(glow.pattern, EventClock.frame - glow.start); }

void EventGlowsDraw() {
    for (EventGlow& g : EventGlows) {
        if (g.id == 0) continue;
        if (g.scene != EventClock.scene) {
            // Removal goes by id, so other slots carrying the same id are freed along with this
            // one.
            EventGlowRemove(static_cast<float>(g.id));
            continue;
        }
        int width = 0, height = 0;
        if (!EventTextureSize(g.texture, &width, &height)) continue;
        qzVector at;
        EventLocatorEval(&at, LocatorMotion(g.locator), std::trunc(EventClock.localFrame));
        const float scale = EventGlowIntensity(g) * g.size;
        // Skips the dark phases of the flicker; written as a negation so that a NaN scale is
        // rejected too.
        if (!(scale > 0.0001f)) continue;
        const qzSpritePart part = {static_cast<std::int16_t>(width), static_cast<std::int16_t>(height),
                                   static_cast<std::int16_t>(width / 2), static_cast<std::int16_t>(height / 2),
                                   0, 0, 255, 255, static_cast<std::int16_t>(g.texture), 0};
        qzSprite sprite{};
        sprite.x = at.x, sprite.y = at.y, sprite.z = at.z;
        sprite.scaleX = sprite.scaleY = scale;
        sprite.texList = EventSceneFile->texList;
        sprite.parts = PartSlot(part);
        if (!sprite.parts) continue;
        // The blend mode lives in the shared current material, so it must be set before the draw.
        // Afterwards it is put back to alpha blending, not to whatever was set before.
        BlendSet(0x84000000u);
        qzSpriteDrawEx(0, &sprite, kSpriteBlend);
        BlendSet(kMaterialBlendAlpha);
    }
}

EventDebrisSpawn EventDebrisSpawnOf(const EventModelEffectCue& c) {
    EventDebrisSpawn s{};
    // Degrees become angle units, about 65536 to a full turn. The product is truncated, so 90
    // degrees gives 16383 here, while DegreesToUnits gives 16384. The spread below is copied
    // unconverted and is already used as angle units.
    s.angleX = static_cast<std::int32_t>(static_cast<float>(c.angleX) * 182.044f);
    s.angleY = static_cast<std::int32_t>(static_cast<float>(c.angleY) * 182.044f);
    s.angleZ = 0; // the cue carries no angle about z
    s.pos = {c.pos[0], c.pos[1], c.pos[2]};
    s.accel = {c.accel[0], c.accel[1], c.accel[2]};
    s.spread = c.spread;
    s.speed = c.speed;
    s.scale = c.scale;
    s.copies = c.copies;
    s.model = c.model;
    s.trailKind = c.trailKind;
    s.trailPeriod = c.trailPeriod;
    return s;
}

// Creates one task per copy, each owning a separate work block. If a task or block cannot be had,
// the loop stops and the copies already started carry on.
void EventDebrisStart(const EventDebrisSpawn& s) {
    if (s.copies < 1) return;
    int copies = s.copies;
    if (copies > kEventDebrisCopiesMax) {
        Magic::Base::Log(Magic::Base::kLogWarning1, "event", "model-effect cue asks for %d copies; %d started",
                         copies, kEventDebrisCopiesMax);
        copies = kEventDebrisCopiesMax;
    }
    for (int i = 0; i < copies; ++i) {
        Task* task = TaskCreate(2, singleModelEffectExec, "singleModelEffectExec");
        if (!task) return;
        auto* w = static_cast<EventDebrisWork*>(GAME_ALLOC(sizeof(EventDebrisWork), kDebrisSource));
        if (!w) {
            TaskDelete(task);
            return;
        }
        // The fields not assigned below, age among them, must start at zero.
        std::memset(w, 0, sizeof *w);
        task->work2 = w;
        task->display = EventDebrisDisplay;
        task->destructor = EventDebrisDestructor;
        w->baseAngle[0] = s.angleX, w->baseAngle[1] = s.angleY, w->baseAngle[2] = s.angleZ;
        w->pos = s.pos;
        w->accel = s.accel;
        w->spread = s.spread;
        w->speed = s.speed;
        w->copies = copies;
        w->model = s.model;
        w->trailKind = s.trailKind;
        w->trailPeriod = s.trailPeriod;
        // Random draws in this order: scale, speed, the z, y and x offsets,
        // the three starting angles and the three spins.
        w->scale = s.scale * (0.5f + Rand01());
        // Each piece's scale and speed vary between half and one and a half times the cue's
        // values. Only velocity uses the varied speed; w->speed keeps the cue's.
        const float speed = s.speed * (0.5f + Rand01());
        const float spread = static_cast<float>(s.spread);
        std::int32_t angle[3];
        // The spread is the full width of the variation: 1000 shifts an angle by at most 500 units
        // either way.
        angle[2] = s.angleZ + static_cast<std::int32_t>((Rand01() - 0.5f) * spread);
        angle[1] = s.angleY + static_cast<std::int32_t>((Rand01() - 0.5f) * spread);
        angle[0] = s.angleX + static_cast<std::int32_t>((Rand01() - 0.5f) * spread);
        qzMatrix m{};
        m.m[0] = m.m[5] = m.m[10] = 1.0f;
        if (angle[2]) qzMtxRotZ(&m, angle[2]);
        if (angle[1]) qzMtxRotY(&m, angle[1]);
        if (angle[0]) qzMtxRotX(&m, angle[0]);
        // The launch direction is the +y axis turned by the angles, so a piece whose three angles
        // are 0 flies straight along +y.
        const qzVector up = {0.0f, speed, 0.0f};
        qzVecTransform(&m, &up, &w->velocity);
        for (std::int32_t& r : w->rotation) r = DegreesToUnits(Rand01() * 360.0f);
        // Spin is added once per exec step: up to 15 degrees either way on each axis.
        for (std::int32_t& r : w->spin) r = DegreesToUnits(Rand01() * 30.0f - 15.0f);
    }
}

void singleModelEffectExec(Task* task) {
    auto* w = static_cast<EventDebrisWork*>(task->work2);
    // Position moves before velocity changes, so the first step uses the full launch velocity.
    // With velocity 2 and acceleration -0.5, the steps are 2, 1.5, 1.
    w->pos.x += w->velocity.x, w->pos.y += w->velocity.y, w->pos.z += w->velocity.z;
    w->velocity.x += w->accel.x, w->velocity.y += w->accel.y, w->velocity.z += w->accel.z;
    for (int i = 0; i < 3; ++i) w->rotation[i] += w->spin[i];
    // Deletion comes last because the destructor frees the work block; nothing may use w after it.
    if (++w->age > kEventDebrisLife) TaskDelete(task);
}

void EventDebrisDisplay(Task* task) {
    const auto* w = static_cast<const EventDebrisWork*>(task->work2);
    qzChunkModel* model = EventDebrisModel(w->model);
    if (model) {
        qzTexListSetCurrent(&EventEffectTexList);
        // Drawing and popping happen only if the push succeeded, which keeps the matrix stack
        // balanced.
        if (qzMtxPush()) {
            qzMtxTranslate(qzMatrixStack.top, w->pos.x, w->pos.y, w->pos.z);
            const qzAngle3 a = {w->rotation[0], w->rotation[1], w->rotation[2]};
            qzMtxRotXYZTop(&a, 0);
            qzMtxScale(w->scale, w->scale, w->scale);
            qzModelDrawSetup();
            qzChunkModelDrawCached(model);
            qzMtxPop();
        }
    }
    // A period of 0 turns the trail off and also avoids a division by zero. A period of 4 emits at
    // ages that are multiples of 4, with the piece's current velocity, even when the model is
    // missing.
    if (w->trailPeriod > 0 && w->age % w->trailPeriod == 0)
        EventEffectStart(w->trailKind, &w->pos, &w->velocity, 1.0f);
}

void EventDebrisDestructor(Task* task) {
    // Pairs with the GAME_ALLOC in EventDebrisStart; the null test covers a task that never
    // received its block.
    if (task->work2) GAME_FREE(task->work2, kDebrisSource);
    task->work2 = nullptr;
}

EventSpriteWork EventSpriteOf(const EventScreenCue& c) {
    EventSpriteWork s{};
    s.start = c.frame;
    s.fadeIn = c.type == 3 ? 1 : 0;
    // Only the low byte is kept, so a cue value of 0x100 counts as no fade-out.
    s.fadeOut = static_cast<std::uint8_t>(c.fadeOut & 0xFF);
    s.texture = c.texture;
    s.duration = c.duration;
    s.x = c.x, s.y = c.y;
    s.scaleX = c.scaleX, s.scaleY = c.scaleY;
    // A sprite that fades in starts invisible, so it cannot flash at full strength before
    // spriteExec first sets its alpha.
    s.alpha = s.fadeIn ? 0.0f : 1.0f;
    s.red = s.green = s.blue = 1.0f;
    return s;
}

// Returns false once the duration is reached, leaving alpha untouched. With both fades and a
// duration of 120, t = 15 and t = 105 each give 0.5. The fade-in is tested first, so in sprites
// shorter than 60 frames it wins where the two overlap.
bool EventSpriteAlpha(const EventSpriteWork& s, float t, float* alpha) {
    if (t >= static_cast<float>(s.duration)) return false;
    if (t < 30.0f && s.fadeIn) *alpha = t / 30.0f;
    else if (t >= static_cast<float>(s.duration - 30) && s.fadeOut) *alpha = (static_cast<float>(s.duration) - t) / 30.0f;
    else *alpha = 1.0f;
    return true;
}

void EventSpriteStart(const EventSpriteWork& sprite) {
    Task* task = TaskCreate(2, spriteExec, "spriteExec");
    if (!task) return;
    auto* w = static_cast<EventSpriteWork*>(TaskAllocWork2());
    if (!w) {
        TaskDelete(task);
        return;
    }
    // The record is copied into the task system's fixed-size block, so growing EventSpriteWork
    // beyond TaskWork2 must stop the build.
    static_assert(sizeof(EventSpriteWork) <= sizeof(TaskWork2));
    *w = sprite;
    task->work2 = w;
    task->display = EventSpriteDisplay;
    task->destructor = NullTaskFunc;
}

void spriteExec(Task* task) {
    auto* w = static_cast<EventSpriteWork*>(task->work2);
    // Age is taken from the event clock, not counted per call, so the sprite stays in step with
    // the event's frame.
    const float t = EventClock.frame - static_cast<float>(w->start);
    w->red = w->green = w->blue = 1.0f;
    if (!EventSpriteAlpha(*w, t, &w->alpha)) TaskDelete(task);
}

void EventSpriteDisplay(Task* task) {
    const auto* w = static_cast<const EventSpriteWork*>(task->work2);
    int width = 0, height = 0;
    if (!EventTextureSize(w->texture, &width, &height)) return;
    const qzSpritePart part = {static_cast<std::int16_t>(width), static_cast<std::int16_t>(height), 0, 0, 0, 0, 255,
                               255, w->texture, 0};
    qzSprite sprite{};
    // Cue positions are relative to the middle of a 640 x 480 screen: (0, 0) becomes (320, 240).
    // The part's offsets are 0, where glows use half the size, so this point is the image's
    // corner.
    sprite.x = static_cast<float>(w->x) + 320.0f;
    sprite.y = static_cast<float>(w->y) + 240.0f;
    sprite.scaleX = w->scaleX;
    sprite.scaleY = w->scaleY;
    sprite.texList = EventSceneFile->texList;
    sprite.parts = PartSlot(part);
    if (!sprite.parts) return;
    // The constant colour is global, so it is saved and restored around the draw to keep this
    // sprite's alpha from tinting later drawing.
    const float saved[4] = {ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]};
    ConstantColorSet(w->alpha, w->red, w->green, w->blue);
    qzSpriteDraw(0, &sprite, -1.0f, 0x22);
    ConstantColorSet(saved[0], saved[1], saved[2], saved[3]);
}
