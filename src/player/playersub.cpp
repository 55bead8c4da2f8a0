// Player sub-effects: delayed and looped sounds, the petting hand, the idle
// voice, the flute and its notes. Every task reads the player's slot each
// frame and deletes itself once the player has moved on.
#include "src/player/playersub.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/camera_calls.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_command.h"
#include "src/player/pl_motion.h"
#include "src/player/player.h"
#include "src/player/pose_camera.h"
#include "src/player/stage_hooks.h"
#include "src/world/enemy_work.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr const char* kSource = "..\\..\\src\\playersub";

using platform::crt::Rand01;

// A task with a zeroed work of its own in work2, or null (a task whose work
// could not be had is deleted).
template <typename W>
W* CreateWithWork(int level, TaskFunc exec, const char* name, Task** out) {
    // The caller fills the work after this returns. Because the block comes zeroed, a field it
    // leaves alone starts at 0; the flute's note countdown relies on that.
    Task* task = TaskCreate(level, exec, name);
    if (!task) return nullptr;
    auto* work = static_cast<W*>(MemCallocTagged(1, sizeof(W), kSource, __LINE__));
    if (!work) {
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = work;
    // The work is freed here and not in the task functions, so a task can end on several paths
    // with TaskSetDeleted alone. Clearing work2 leaves no pointer to the freed block.
    task->destructor = [](Task* t) {
        MemFreeTagged(t->work2, kSource, __LINE__);
        t->work2 = nullptr;
    };
    // Callers that also set a display function or another destructor need the task itself; the
    // others pass null.
    if (out) *out = task;
    return work;
}

// W must be the type the task was created with, since the cast checks nothing.
template <typename W>
W* WorkOf(Task* task) {
    return static_cast<W*>(task->work2);
}

// --- Sounds ---

struct DelayedSound {
    std::int32_t id;
    // Runs left before the sound, counted down before the test: 1 plays on the first run and 3 on
    // the third. The delay has to be at least 1, because 0 becomes -1 and misses the test.
    std::int32_t framesLeft;
};

void PSubCallSEWithWait(Task* task) {
    auto* w = WorkOf<DelayedSound>(task);
    if (--w->framesLeft == 0) {
        SePlay(w->id);
        TaskSetDeleted(task);
    }
}

struct ModeSound {
    std::int32_t id;
    std::int32_t player;
    // The action the player must stay in for the sound to go on.
    std::int32_t action;
};

void LoopSECallForTheMode(Task* task) {
    const auto* w = WorkOf<ModeSound>(task);
    const EntityData* entity = w->player >= 0 && w->player < 8 ? PlayerEntities[w->player] : nullptr;
    // The task watches the slot, not a saved entity, so it ends both when the player is gone and
    // when the action changes. A player not yet in the action on the first run gets no sound.
    if (!entity || entity->action != w->action) {
        TaskSetDeleted(task);
        return;
    }
    // The position is read anew on each run, so the call gets where the player is now and not
    // where the sound began.
    const float at[3] = {entity->pos.x, entity->pos.y, entity->pos.z};
    SePlayTimedAt(w->id, task, at, 1, 0, 2);
}

// --- Petting ---

void VobinadeExec(Task* task) {
    EntityData* self = task->entity;
    // The command byte of the hand's own entity carries the player index that CreateVobinadeExec
    // stored there. It is checked against 8 before the slots are read.
    const int n = self->command;
    const PlayerWork* work = n < 8 ? PlayerWorks[n] : nullptr;
    const EntityData* entity = n < 8 ? PlayerEntities[n] : nullptr;
    if (!work || !entity || entity->action != 43) {
        TaskSetDeleted(task);
        return;
    }
    // The hand takes over the player's first node point before it enters the collision list, so
    // its shape is listed at this frame's place.
    self->pos = work->nodePoints[0];
    CollisionListAdd(task);
    // The counter is compared before it is raised, so counting from 0 the voice comes on the 31st
    // run. Physics kinds outside 0 to 5 stay silent but keep the hand.
    if (self->counter++ == 30) {
        static const int kVoices[6] = {1517, 1516, 1729, 1726, 1242, 1243};
        if (work->physicsKind >= 0 && work->physicsKind < 6) VoicePlay(2, kVoices[work->physicsKind]);
    }
}

// --- Idle voices ---

// Per physics kind 0-7: the voice for idle choice 0 and 1.
const std::int16_t kIdleVoices[8][2] = {{1468, 1462}, {1467, 1461}, {1463, 1469}, {1458, 1464},
                                        {1459, 1465}, {1460, 1466}, {1463, 1469}, {1464, 1458}};

// A row applies when both the physics kind and the stage match; `first` and `second` are the two
// voices PlayerIdleVoice picks between.
struct StageIdleVoice {
    std::int8_t kind;
    std::int8_t stage;
    std::int16_t first, second;
};
const StageIdleVoice kStageIdleVoices[] = {
    {0, 13, 1810, 1811}, {0, 10, 1926, 1927}, {0, 3, 1900, 1901},  {0, 28, 1997, 1998}, {0, 22, 1750, 1751},
    {0, 30, 1906, 1908}, {0, 34, 1785, 1790}, {0, 90, 2286, 2286}, {1, 14, 1936, 1937}, {1, 4, 1940, 1941},
    {1, 6, 2041, 2042},  {1, 40, 1898, 1899}, {1, 90, 2285, 2285}, {2, 90, 2287, 2287}, {3, 90, 2282, 2282},
    {4, 16, 1822, 1823}, {4, 5, 2011, 2012},  {4, 7, 1480, 1481},  {4, 25, 1843, 1844}, {4, 32, 1981, 1982},
    {4, 38, 1783, 1788}, {4, 90, 2283, 2283}, {5, 18, 1834, 1835}, {5, 26, 1853, 1854}, {5, 8, 2037, 2038},
    {5, 44, 1967, 1968}, {5, 37, 1784, 1789}, {5, 90, 2284, 2284}, {6, 9, 2017, 2018},  {6, 17, 1989, 1990},
    {6, 23, 1931, 1932}, {6, 24, 1892, 1893}, {6, 36, 1786, 1791}, {7, 11, 1918, 1919}, {7, 21, 2045, 2046},
    {7, 27, 1951, 1952}, {7, 12, 2065, 2066}, {7, 43, 2062, 2063}, {7, 35, 1782, 1787},
};

// --- Notes and the flute ---

const qzObject* NoteModels[2];
// The direction in the flute model's own space along which the notes leave. psFluteNodeCallback
// turns it into the world.
constexpr qzVector kFluteAxis = {1.0f, 0.0f, 0.0f};
// The victory poses by physics kind (kinds without one draw none).
const qzObject* PoseModels[kPhysicsKinds];
// Paired with PoseModels by index: the pose is drawn only when both entries of the kind are there.
const qzMotion* PoseMotions[kPhysicsKinds];
// Indexed by FluteKind, as is FluteMotions, so an object and its motion come from the same row of
// kFlutes.
const qzObject* FluteObjects[3];
const qzMotion* FluteMotions[3];

// The pose cameras of the program's data. The victory and result poses take
// them by character id; characters 0, 4 and 5 have an alternate for one
// physics kind each (the pink sprinter 8, the ancient-tribe girl 15, the bat
// treasure hunter 5; character 5's own is the creature alternate's). The
// robot double shares the rival hero's. Characters 2, 3 and 8 have none.
enum PoseCamera {
    kPoseCameraLead,
    kPoseCameraSprinter,
    kPoseCameraRival,
    kPoseCameraHunter,
    kPoseCameraTribeGirl,
    kPoseCameraBat,
    kPoseCameraCreature,
    kPoseCameraFox,
    kPoseCameraVillain,
    kPoseCameraSuperLead,
    kPoseCameraSuperRival,
    kPoseCameraCount
};
// The names stand in the order of PoseCamera, which indexes both this table and PoseCameras. A new
// camera goes into both lists at the same place; a missing name would hand a null pointer to the
// symbol lookup.
constexpr const char* kPoseCameraNames[kPoseCameraCount] = {
    "camera_pose_lead",  "camera_pose_sprinter", "camera_pose_rival",      "camera_pose_hunter",
    "camera_pose_tribe", "camera_pose_bat",      "camera_pose_creature",   "camera_pose_fox",
    "camera_pose_villain", "camera_pose_superlead", "camera_pose_superrival",
};
const qzMotion* PoseCameras[kPoseCameraCount];
// The two-player start pose's camera of each physics kind ("camera_start%d";
// kinds 7 and 14 share kind 7's); null for the kinds without one.
const qzMotion* StartPoseCameras[kPhysicsKinds];

struct NoteWork {
    // The low byte of the frame count at creation; its lowest bit picks one of the two note
    // models.
    std::uint8_t variant;
    std::uint16_t frames;
    qzVector position;
    qzVector velocity;
    float scale;
    // Goes from 0 down to -1, where the task ends. It is handed to the draw as the first constant
    // colour value.
    float fade;
    // Three values from 0 down to -1, drawn once at creation and used as the other constant colour
    // values.
    float tint[3];
};

void psExecuteNote(Task* task) {
    auto* w = WorkOf<NoteWork>(task);
    // The old count is compared, so values 0 to 120 pass without fading and the fade begins on the
    // 122nd run.
    if (w->frames++ > 120) w->fade = FloatApproach(w->fade, -1.0f, 0.05f);
    if (w->fade <= -1.0f) {
        TaskSetDeleted(task);
        return;
    }
    // The note starts at a tenth of its size and grows toward full size while it flies.
    w->scale = FloatApproach(w->scale, 1.0f, 0.04f);
    w->position = {w->position.x + w->velocity.x, w->position.y + w->velocity.y, w->position.z + w->velocity.z};
    // A reference to the velocity being replaced. The new vector is built completely before it is
    // assigned, so its three components and k come from the old velocity.
    const qzVector& v = w->velocity;
    // The push against gravity grows with speed while the note loses 0.4% of its velocity per run.
    // With gravity (0, -1, 0) and velocity (0.1, 0, 0), k is 0.0003 and the next velocity is
    // (0.0996, 0.0003, 0).
    const float k = 0.003f * std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    w->velocity = {0.996f * v.x - k * GravityDirection.x, 0.996f * v.y - k * GravityDirection.y,
                   0.996f * v.z - k * GravityDirection.z};
}

void psDisplayNote(Task* task) {
    const auto* w = WorkOf<NoteWork>(task);
    const qzObject* model = NoteModels[w->variant & 1];
    if (!model || !qzCurrentMaterial) return;
    // Only the bits under kMaterialBlendMask change; the other attribute bits of the shared
    // material are kept.
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | (0x84000000u & kMaterialBlendMask);
    ConstantColor[0] = w->fade;
    ConstantColor[1] = w->tint[0];
    ConstantColor[2] = w->tint[1];
    ConstantColor[3] = w->tint[2];
    if (qzMtxPush()) {
        qzMtxTranslate(qzMatrixStack.top, w->position.x, w->position.y, w->position.z);
        // The note faces the camera of the view being drawn.
        const int view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViewIndex : 0;
        // Only the camera's yaw is used, so the note stays upright when the camera tilts. An index
        // out of range was replaced by view 0 above.
        if (const CameraView* camera = CameraViews[view]) qzMtxRotY(qzMatrixStack.top, camera->angles.y);
        qzMtxScale(w->scale, w->scale, w->scale);
        qzObjectDraw(model);
        qzMtxPop();
    }
    // The constant colour is shared by later draws, so it goes back to zero, also when the matrix
    // push failed and nothing was drawn.
    ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
    // Later draws find the alpha blend here, whichever blend was set before the note.
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | (kMaterialBlendAlpha & kMaterialBlendMask);
}

// The colour words of each flute model whose alpha was non-zero as loaded.
// The rewrite can leave an alpha at 0 (an even one while the presence is
// below 4/255, as on the first frame of every tune); such a word keeps being
// rewritten on later frames instead of staying transparent for good. An entry
// holds while the model's words other than those alphas stay the same
// (another model at the same address makes a new one; the same library loaded
// again holds the same alphas); a model new to a full table takes the place
// of the oldest entry.
struct FluteColourWords {
    const qzChunkModel* model;
    // Hash from WalkFluteColours. It tells whether the model still holds the contents the word
    // list was made from.
    std::uint32_t shape;
    // Pointers into the model's own vertex list, not copies: FluteVertexAlphaSet writes through
    // them.
    std::vector<std::uint32_t*> words;
};
constexpr int kFluteModels = 4;
FluteColourWords FluteColours[kFluteModels];
// A vertex list with no end within this many words is taken for damaged.
constexpr std::size_t kFluteListWords = 1u << 16;

// Walks the vertex list: a hash of its words with the colour words' alpha
// bytes left out, and (when `out` is given) the colour words whose alpha is
// not 0. False for a list without an end or with records past their chunk.
bool WalkFluteColours(std::uint32_t* list, std::uint32_t* shape, std::vector<std::uint32_t*>* out) {
    // An FNV-1a style hash, xor and then multiply, taken one 32-bit word at a time. The product
    // wraps, which is defined for unsigned values.
    std::uint32_t hash = 2166136261u;
    const auto mix = [&hash](std::uint32_t word) { hash = (hash ^ word) * 16777619u; };
    for (std::size_t at = 0; at < kFluteListWords;) {
        // A chunk's first word holds its type in the low byte and, in the high half, the number of
        // words that follow. The word after it has the vertex count in its high half.
        std::uint32_t* chunk = list + at;
        const int type = static_cast<int>(chunk[0] & 0xFF);
        mix(chunk[0]);
        if (type == kQzVertexChunkEnd) {
            *shape = hash;
            return true;
        }
        const std::size_t size = chunk[0] >> 16;
        const std::size_t recordWords = static_cast<std::size_t>(qzVertexRecordWords(type));
        // Where the colour lies within a vertex record: after the three position words, or after
        // position and normal. 0 means a type without colour, as the position comes first.
        const std::size_t colourAt = type == kQzVertexPosColour ? 3 : type == kQzVertexPosNormalColour ? 6 : 0;
        // A chunk of size 0 has no count word, so that word is not read.
        const std::size_t count = size >= 1 ? chunk[1] >> 16 : 0;
        // The count word and the records must fit in the chunk. With 4-word records, 10 vertices
        // need 1 + 40 = 41 words. Without this test the loop below would miss vertices the count
        // promises.
        if (colourAt && (size < 1 || 1 + count * recordWords > size)) return false;
        for (std::size_t i = 1; i <= size; ++i) {
            // Word 1 is the count, so records begin at word 2. With 4-word records and the colour
            // at 3, the colours are words 5, 9, 13 and so on; the last test leaves out words
            // behind the final vertex. Testing colourAt first keeps the remainder from being taken
            // for types without colour.
            const bool colour = colourAt && i >= 2 && (i - 2) % recordWords == colourAt && (i - 2) / recordWords < count;
            // FluteVertexAlphaSet rewrites these alpha bytes while the flute is drawn. Hashing
            // them would change the shape with the presence and throw the entry away.
            mix(colour ? chunk[i] & 0x00FFFFFFu : chunk[i]);
            if (colour && out && (chunk[i] >> 24)) out->push_back(chunk + i);
        }
        // The header counts as one word besides the size, so even an empty chunk moves the walk
        // forward and the loop must end.
        at += size + 1;
    }
    return false;
}

// Walks the list once for its hash alone, and a second time to collect the words only when no
// entry matches. The reference points into the table, so its contents change when that entry is
// refilled.
const std::vector<std::uint32_t*>& FluteColourList(const qzChunkModel* model) {
    static const std::vector<std::uint32_t*> kNone;
    static int oldest;
    std::uint32_t* list = model->vlist.get();
    std::uint32_t shape = 0;
    // A damaged list gives an empty result and leaves the table as it was, so the caller rewrites
    // nothing.
    if (!WalkFluteColours(list, &shape, nullptr)) return kNone;
    FluteColourWords* entry = nullptr;
    for (FluteColourWords& e : FluteColours) {
        if (e.model == model) {
            if (e.shape == shape) return e.words;
            // A known model address with other contents refills its own entry, which avoids two
            // entries for one address and does not move `oldest`.
            entry = &e;
            break;
        }
    }
    if (!entry) {
        // New models take the entries in turn: the first four fill 0 to 3 and the fifth replaces
        // entry 0.
        entry = &FluteColours[oldest];
        oldest = (oldest + 1) % kFluteModels;
    }
    entry->model = model;
    // The old pointers must go before the second walk, which appends. That walk reads the same
    // list as the first, so it ends the same way.
    entry->words.clear();
    WalkFluteColours(list, &entry->shape, &entry->words);
    return entry->words;
}

// The flute being drawn, with the inverse of the view it is drawn under.
FluteWork* CurrentFlute;
// Set in psDisplayFlute and read by the node callback, which receives nothing but the node.
qzMatrix FluteInverseView;

// The root node's matrix gives the flute's tip and axis in the world.
void psFluteNodeCallback(const qzObject* node) {
    FluteWork* w = CurrentFlute;
    // The callback is installed for the whole draw, so nodes other than the flute's root are
    // passed over.
    if (!w || node != w->object) return;
    qzMatrix world;
    // The stack top is the view combined with the node's placement. Putting the inverse view in
    // front cancels the view and leaves the world placement.
    qzMtxMul(&world, &FluteInverseView, qzMatrixStack.top);
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    qzVector tip, axis;
    qzPointTransform(&world, &origin, &tip, 0);      // a point: with the translation
    qzPointTransform(&world, &kFluteAxis, &axis, 1); // a direction: without
    // Kept in the work for psExecuteFlute, whose notes therefore start from where the flute was
    // last drawn.
    w->tip[0] = tip.x, w->tip[1] = tip.y, w->tip[2] = tip.z;
    w->axis[0] = axis.x, w->axis[1] = axis.y, w->axis[2] = axis.z;
}

void psDisplayFlute(Task* task) {
    auto* w = WorkOf<FluteWork>(task);
    const int n = w->playerIndex;
    const EntityData* entity = n < 8 ? PlayerEntities[n] : nullptr;
    const PlayerWork* work = n < 8 ? PlayerWorks[n] : nullptr;
    if (!w->playing || !entity || !work || !w->object || !w->motion || !qzMatrixStack.top) return;
    // Must come before the push and the moves below, while the top is still the view alone. Taken
    // later, the inverse would cancel the player's placement too, and the tip would not be a world
    // position.
    qzMtxInvert(&FluteInverseView, qzMatrixStack.top);
    // The callback runs inside qzObjectDrawMotion, so the current flute is set before that call.
    // It is cleared again together with the callback so that other objects' nodes do not reach
    // this work.
    CurrentFlute = w;
    qzNodeCallbackSet(psFluteNodeCallback);
    // The alphas lie in the model's shared data. Writing them right before the draw gives each
    // flute its own presence even when two players' flutes use one model.
    FluteVertexAlphaSet(static_cast<const qzObject*>(w->object), w->presence);
    if (qzMtxPush()) {
        qzMatrix* top = qzMatrixStack.top;
        qzMtxTranslate(top, entity->pos.x, entity->pos.y, entity->pos.z);
        if (entity->rot.z) qzMtxRotZ(top, entity->rot.z);
        if (entity->rot.x) qzMtxRotX(top, entity->rot.x);
        // The model is turned half round against the player's yaw, 0x8000 being half a turn. The
        // 16-bit cast makes a yaw of either 0x8000 or -0x8000 count as no rotation.
        if (static_cast<std::uint16_t>(0x8000 - entity->rot.y)) qzMtxRotY(top, 0x8000 - entity->rot.y);
        qzMtxScale(entity->scale.x, entity->scale.y, entity->scale.z);
        // The flute's motion is drawn at the player's motion frame, not one of its own, which
        // keeps the two in step.
        qzObjectDrawMotion(static_cast<const qzObject*>(w->object), static_cast<const qzMotion*>(w->motion),
                           work->motion.frame);
        qzMtxPop();
    }
    CurrentFlute = nullptr;
    qzNodeCallbackSet(nullptr);
}

// The row in FluteObjects and FluteMotions; it must agree with the order of kFlutes in
// PlayerSubAssetsLoad.
int FluteKind(int character) { return character == 6 ? 0 : character == 7 ? 1 : 2; }

// Follows the player's motion record on each run: the frame decides how visible the flute is and
// when notes leave, and the motion entries decide whether it is drawn and when the task ends.
void psExecuteFlute(Task* task) {
    auto* w = WorkOf<FluteWork>(task);
    const PlayerWork* work = w->playerIndex < 8 ? PlayerWorks[w->playerIndex] : nullptr;
    if (!work) {
        TaskSetDeleted(task);
        return;
    }
    const PlayerMotionRecord& m = work->motion;
    w->playing = (m.currentEntry == 82 || m.currentEntry == 83) ? 1 : 0;
    const float frame = m.frame;
    // Without a flute motion the length is 0. Frames from 5 on then take the fade-out branch, so
    // no notes are made.
    const float frames = w->motion ? static_cast<float>(static_cast<const qzMotion*>(w->motion)->frameCount) : 0.0f;
    if (frame < 5.0f) {
        // Fades in over the first five frames: frame 2.5 gives 0.5.
        w->presence = frame / 5.0f;
    } else if (frame > frames - 6.0f) {
        // Fades out over the last frames. With a length of 60, frame 55 gives (59 - 55) / 5 = 0.8
        // and frame 59 gives 0.
        w->presence = (frames - 1.0f - frame) / 5.0f;
    } else {
        w->presence = 1.0f;
        // The countdown is tested before it is lowered. It starts at 0, so the first fully visible
        // frame releases a note at once; a Rand01 of 0.5 then sets 9, and the next note follows
        // ten such runs later.
        if (w->countdown-- == 0) {
            w->countdown = static_cast<std::uint16_t>(Rand01() * 18.0f);
            // The note starts two axis lengths beyond the tip, clear of the flute.
            const qzVector start = {w->tip[0] + 2.0f * w->axis[0], w->tip[1] + 2.0f * w->axis[1],
                                    w->tip[2] + 2.0f * w->axis[2]};
            const qzVector direction = {w->axis[0], w->axis[1], w->axis[2]};
            CreatePsExecuteNote(&start, &direction);
        }
    }
    // The request is tested as well because the task may run before entry 82 has become the
    // current motion. Without that test it would delete itself at the start.
    if (m.currentEntry != 82 && m.requestedEntry != 82) TaskSetDeleted(task);
}

} // namespace

// When no task or work can be had, the sound is dropped without a sign to the caller.
void CreatePSubCallSEWithWait(int id, int delay) {
    if (auto* w = CreateWithWork<DelayedSound>(3, PSubCallSEWithWait, "PSubCallSEWithWait", nullptr)) {
        w->id = id;
        w->framesLeft = delay;
    }
}

void CreateLoopSECallForTheMode(int id, int n, int action) {
    if (auto* w = CreateWithWork<ModeSound>(3, LoopSECallForTheMode, "LoopSECallForTheMode", nullptr)) {
        w->id = id;
        w->player = n;
        w->action = action;
    }
}

void CreateVobinadeExec(int n) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, VobinadeExec, "VobinadeExec");
    if (!task) return;
    // The one place the index is kept: this task has an entity and no work of its own, so
    // VobinadeExec reads it back from here.
    task->entity->command = static_cast<std::uint8_t>(n);
    CollisionShape shape{};
    shape.attribute = 2;
    shape.kind = 1;
    shape.contact = 0x70;
    shape.damage = 0;
    shape.flags = 0x48000;
    // The shape sits 3 units down from the hand's position, which follows the player's first node
    // point.
    shape.centre = {0.0f, -3.0f, 0.0f};
    shape.a = 3.0f;
    shape.b = 3.0f;
    // The hand acts through its collision shape, so a task that could not get one is removed at
    // once.
    if (!CollisionInit(task, &shape, 1, 6)) TaskDelete(task);
}

// Speaks for player 0 in one-player play outside events. About half the calls use the general
// voices, where r picks between two; the rest look for a voice of the stage.
void PlayerIdleVoice(PlayerWork* work, int r) {
    if (work->playerIndex != 0 || TwoPlayerMode || EventPlayingFlag || StageNumber == 90) return;
    const float q = Rand01();
    const int kind = work->physicsKind;
    if (q > 0.5f) {
        if (kind >= 0 && kind < 8) VoicePlay(2, kIdleVoices[kind][r & 1]);
        return;
    }
    // When no row fits the kind and stage, the loop runs out and the call stays silent rather than
    // falling back to a general voice.
    for (const StageIdleVoice& row : kStageIdleVoices) {
        if (row.kind != kind || row.stage != StageNumber) continue;
        // The first random number is used again with the frame count for an even or odd choice.
        // With q = 0.25 and frame 1004 the product is 251, odd, so the first voice plays; frame
        // 1000 gives 250 and the second.
        const int odd = static_cast<int>(q * static_cast<float>(PlayFrameCount)) & 1;
        VoicePlay(2, odd ? row.first : row.second);
        return;
    }
}

void CreatePsExecuteNote(const qzVector* start, const qzVector* direction) {
    Task* task = nullptr;
    auto* w = CreateWithWork<NoteWork>(4, psExecuteNote, "psExecuteNote", &task);
    if (!w) return;
    // The speed along the flute's axis, about 0.05 to 0.15 units per run; the next value, about
    // 0.01 to 0.06, is the speed against gravity.
    const float a = 0.05f + 0.1f * Rand01();
    const float b = 0.01f + 0.05f * Rand01();
    w->position = *start;
    // With direction (1, 0, 0), gravity (0, -1, 0) and both random numbers 0.5, the velocity is
    // (0.1, 0.035, 0): along the flute and slightly upward.
    w->velocity = {a * direction->x - b * GravityDirection.x, a * direction->y - b * GravityDirection.y,
                   a * direction->z - b * GravityDirection.z};
    w->scale = 0.1f;
    w->fade = 0.0f;
    for (float& t : w->tint) t = -Rand01();
    w->variant = static_cast<std::uint8_t>(PlayFrameCount & 0xFF);
    task->display = psDisplayNote;
}

void CreatePsExecuteFlute(int n) {
    // The slot must be filled already, because the character id that picks the flute is read from
    // it below.
    if (n < 0 || n >= 8 || !PlayerWorks[n]) return;
    Task* task = nullptr;
    auto* w = CreateWithWork<FluteWork>(4, psExecuteFlute, "psExecuteFlute", &task);
    if (!w) return;
    task->display = psDisplayFlute;
    const int kind = FluteKind(PlayerWorks[n]->characterId);
    w->playerIndex = static_cast<std::uint8_t>(n);
    w->object = FluteObjects[kind];
    w->motion = FluteMotions[kind];
    w->presence = 0.0f;
}

void FluteVertexAlphaSet(const qzObject* flute, float presence) {
    const auto* model = flute ? static_cast<const qzChunkModel*>(flute->model.get()) : nullptr;
    if (!model || !model->vlist) return;
    // A presence outside 0..1 (a motion frame past its end) gives no
    // wrapped byte.
    const float scaled = presence * 255.0f;
    // The comparisons also settle the edges: 0.5 gives 127, 1.2 gives 255 and a negative presence
    // gives 0, so the conversion to an integer stays in range.
    const std::uint32_t a = scaled >= 255.0f ? 255u : scaled > 0.0f ? static_cast<std::uint32_t>(scaled) : 0u;
    for (std::uint32_t* colour : FluteColourList(model)) {
        // The lowest bit of the alpha marks the vertex: odd ones take the full presence, even ones
        // half. The bit is kept in the new value so that the next call sorts the vertex the same
        // way. A presence of 1 gives 255 and 126, and 0.5 gives 127 and 62.
        const std::uint32_t alpha = (*colour >> 24 & 1) ? (a | 1u) : (a / 2u & ~1u);
        *colour = (*colour & 0x00FFFFFFu) | alpha << 24;
    }
}

// Fills the lookup tables by symbol name. InitPlayerSystem calls it before the characters are
// created, so the effects above can read the tables without loading anything.
void PlayerSubAssetsLoad() {
    NoteModels[0] = static_cast<const qzObject*>(DataLibGetSymbol("object_note0"));
    NoteModels[1] = static_cast<const qzObject*>(DataLibGetSymbol("object_note1"));
    for (int kind = 0; kind < kPhysicsKinds; ++kind) {
        char name[24];
        std::snprintf(name, sizeof name, "object_pose%d", kind);
        PoseModels[kind] = static_cast<const qzObject*>(DataLibGetSymbol(name));
        std::snprintf(name, sizeof name, "motion_pose%d", kind);
        PoseMotions[kind] = static_cast<const qzMotion*>(DataLibGetSymbol(name));
    }
    for (int i = 0; i < kPoseCameraCount; ++i)
        PoseCameras[i] = static_cast<const qzMotion*>(DataLibGetSymbol(kPoseCameraNames[i]));
    for (int kind = 0; kind < kPhysicsKinds; ++kind) {
        char name[24];
        std::snprintf(name, sizeof name, "camera_start%d", kind == 14 ? 7 : kind);
        StartPoseCameras[kind] = static_cast<const qzMotion*>(DataLibGetSymbol(name));
    }
    // The order is that of FluteKind: character 6, character 7, then the flute shared by the
    // others.
    static const char* const kFlutes[3][2] = {{"object_flute_kitso", "motion_flute_kitso"},
                                              {"object_flute_gorvak", "motion_flute_gorvak"},
                                              {"object_flute", "motion_flute"}};
    for (int i = 0; i < 3; ++i) {
        FluteObjects[i] = static_cast<const qzObject*>(DataLibGetSymbol(kFlutes[i][0]));
        FluteMotions[i] = static_cast<const qzMotion*>(DataLibGetSymbol(kFlutes[i][1]));
    }
}

// --- Head look ---

namespace {

// Angles here are 16-bit turns, 0x10000 being a full circle, so 0x2000 is 45 degrees. `step` is
// the largest change per run; the bounds are relative to the node's base angle.
struct AxisLimit {
    std::int32_t step, maximum, minimum;
};
// First node X and Z, second node Y, third node Y, second and third node Z.
struct HeadLimits {
    AxisLimit firstX, firstZ, secondY, thirdY, restZ;
};
constexpr HeadLimits kHeadLimits = {
    {0x1000, 0x2000, -0x2000}, {0x1000, 0x400, -0x1800}, {0x800, 0x1B00, -0x200}, {0x800, 0x200, -0x1B00},
    {0x800, 0x800, -0xD00}};
// The fox on foot turns its head less to the sides.
constexpr HeadLimits kFoxHeadLimits = {
    {0x1000, 0x2000, -0x2000}, {0x1000, 0x400, -0x1800}, {0x800, 0xC00, -0x200}, {0x800, 0x200, -0xC00},
    {0x800, 0x400, -0xD00}};

struct HeadLookWork {
    // 3 while a look request is followed, 1 otherwise.
    std::int8_t mode;
    std::int8_t playerIndex;
    std::int32_t firstTargetX, firstTargetZ;
    // The angles reached so far, as against the targets above. HeadStep moves them on from run to
    // run.
    std::int32_t firstX, firstZ;
    std::int32_t restTargetY, restTargetZ;
    std::int32_t secondY;
    std::int32_t restZ;
    std::int32_t thirdY;
    std::int32_t thirdZ;
    HeadLimits limits;
    // The nodes belong to the character's model; this work only points at them.
    qzObject* nodes[3];
    // The nodes' angles when the task was made. Turns are added to these and not to the current
    // angles, so they do not pile up.
    std::int32_t baseAngles[3][3];
};

// One axis step toward t by at most s, then held within the limits.
std::int32_t HeadStep(std::int32_t t, std::int32_t c, const AxisLimit& l) {
    const std::int32_t s = l.step;
    // The cast to 16 bits gives the shorter way round, with its sign.
    const std::int32_t d = static_cast<std::int16_t>(t - c);
    // One unsigned comparison for "further than one step either way". With s = 0x800, d = -0x100
    // gives 0x700, not above 0x1000, so the target is taken; d = -0x1800 gives 0xF000, so c moves
    // one step back.
    if (((d + s) & 0xFFFF) > 2 * s)
        c = (d & 0x8000) ? c - s : c + s;
    else
        c = t;
    // A target beyond the limit holds at the limit. Going from 0x1800 toward 0x3000 with step
    // 0x1000 reaches 0x2800 and is cut to a maximum of 0x2000.
    return std::clamp<std::int32_t>(static_cast<std::int16_t>(c), l.minimum, l.maximum);
}

void SetNodeAngle(HeadLookWork* w, int node, int axis, std::int32_t angle) {
    // A character may lack one of the three nodes; its angles are still computed but go nowhere.
    if (w->nodes[node]) w->nodes[node]->ang[axis] = w->baseAngles[node][axis] + angle;
}

// Has to run before the targets of the other nodes are worked out during a look, since they depend
// on the angle reached here.
void HeadLookTurnFirstNode(HeadLookWork* w) {
    w->firstX = HeadStep(w->firstTargetX, w->firstX, w->limits.firstX);
    w->firstZ = HeadStep(w->firstTargetZ, w->firstZ, w->limits.firstZ);
    SetNodeAngle(w, 0, 0, w->firstX);
    SetNodeAngle(w, 0, 2, w->firstZ);
}

void HeadLookTurnOtherNodes(HeadLookWork* w) {
    // Both nodes get the same Y target, but their limits favour opposite sides. A target of 0x1000
    // lets the second node turn there in two runs, while the third stops at 0x200.
    w->secondY = HeadStep(w->restTargetY, w->secondY, w->limits.secondY);
    w->thirdY = HeadStep(w->restTargetY, w->thirdY, w->limits.thirdY);
    w->restZ = HeadStep(w->restTargetZ, w->restZ, w->limits.restZ);
    w->thirdZ = w->restZ;
    SetNodeAngle(w, 1, 1, w->secondY);
    SetNodeAngle(w, 2, 1, w->thirdY);
    SetNodeAngle(w, 1, 2, w->restZ);
    SetNodeAngle(w, 2, 2, w->restZ);
}

// The look angles (yaw, pitch) toward a point from the player's first shape.
void LookAnglesToward(const qzVector& point, const EntityData* entity, std::int32_t* yaw, std::int32_t* pitch) {
    // Used as the viewpoint when the player has no collision shape; otherwise the centre of the
    // first shape replaces it.
    qzVector from = entity->pos;
    if (entity->colli && entity->colli->shapeCount > 0)
        CollisionShapeWorldCenter(entity, &entity->colli->shapes[0], &from);
    const qzVector v = {point.x - from.x, point.y - from.y, point.z - from.z};
    qzVector forward = {1.0f, 0.0f, 0.0f};
    // The player's forward axis in the world is the reference, so the angles that come out are
    // relative to the body and can go onto the head nodes.
    PlayerVecToWorld(&forward, entity);
    qzAngle3 angles{};
    AnglesFromDirection(&v, &forward, &angles);
    *yaw = angles.y;
    *pitch = angles.z;
}

void PlayerHeadLookExec(Task* task) {
    auto* w = WorkOf<HeadLookWork>(task);
    const int n = w->playerIndex;
    PlayerWork* work = PlayerWorks[n];
    const EntityData* entity = PlayerEntities[n];
    // Mode 4 (the player task is gone); a slot already emptied ends the look
    // as well, since there is no head left to turn.
    if (!task->parent || !work || !entity) {
        TaskSetDeleted(task);
        return;
    }
    w->mode = work->lookKind != 0 ? 3 : 1;
    // A frame count of 0 means the request has run out. The head keeps its pose for this run and
    // turns back to the idle aim from the next one.
    if (w->mode == 3 && work->lookFrames == 0) {
        work->lookKind = 0;
        w->mode = 1;
        return;
    }
    if (w->mode == 1) {
        const PlayerMoveWork* move = PlayerMoveWorks[n];
        const std::int32_t wanted = move ? move->wantedRotation.y : entity->rot.y;
        // Without a request the head leads the turn toward the yaw the body is aiming at. Wanted
        // 0x5000 with yaw 0x4000 gives -0x1000; the sign is reversed because the first node's X
        // angle runs against the yaw.
        w->firstTargetX = -static_cast<std::int16_t>(wanted - entity->rot.y);
        w->firstTargetZ = 0;
        HeadLookTurnFirstNode(w);
        w->restTargetY = w->restTargetZ = 0;
        HeadLookTurnOtherNodes(w);
        return;
    }
    // Negative counts are left alone and so do not run out. A count of 1 gives one run of looking
    // before the test above ends the request.
    if (work->lookFrames > 0) --work->lookFrames;
    std::int32_t yaw = 0, pitch = 0;
    switch (work->lookKind) {
    case 1: {
        const Task* target = work->lookTarget;
        // A target already marked for deletion counts as gone. The request is dropped and yaw and
        // pitch stay 0, so the head starts back toward straight ahead in this same run.
        if (!target || target->exec == TaskDelete || !target->entity) {
            work->lookKind = 0;
            break;
        }
        const EntityData* t = target->entity;
        qzMatrix m;
        // A zero translation gives a matrix without rotation to build the turns on; the target's
        // position is added separately below.
        qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
        // The offset is turned as the target's model is: Z, then X, then Y.
        if (t->rot.z) qzMtxRotZ(&m, t->rot.z);
        if (t->rot.x) qzMtxRotX(&m, t->rot.x);
        if (t->rot.y) qzMtxRotY(&m, t->rot.y);
        qzVector offset;
        qzVecTransform(&m, &work->lookOffset, &offset);
        LookAnglesToward({t->pos.x + offset.x, t->pos.y + offset.y, t->pos.z + offset.z}, entity, &yaw, &pitch);
        break;
    }
    case 2: LookAnglesToward(work->lookOffset, entity, &yaw, &pitch); break;
    case 3:
        yaw = work->lookYaw;
        pitch = work->lookPitch;
        break;
    default: break;
    }
    w->firstTargetX = -yaw;
    w->firstTargetZ = pitch;
    // The first node turns first, as the rest is measured from what it reached. From rest with yaw
    // 0x2800 it gets to -0x1000, leaving 0x1800 for the others; at its limit of -0x2000 it leaves
    // 0x800.
    HeadLookTurnFirstNode(w);
    // What the first node cannot take is left to the other two.
    w->restTargetY = w->firstX + yaw;
    // A subtraction here and a sum for Y, because the first node's Z takes the pitch with its own
    // sign. Pitch 0x800 against the limit 0x400 leaves 0x400.
    w->restTargetZ = pitch - w->firstZ;
    HeadLookTurnOtherNodes(w);
}

void PlayerHeadLookDestroy(Task* task) {
    if (auto* w = WorkOf<HeadLookWork>(task)) {
        // The nodes are the model's and are not released, only forgotten; the work block is what
        // this task owns.
        w->nodes[0] = w->nodes[1] = w->nodes[2] = nullptr;
        MemFreeTagged(w, kSource, __LINE__);
    }
    task->work2 = nullptr;
}

} // namespace

int CreatePlayerHeadLook(qzObject* nodes[3], int playerIndex) {
    if (playerIndex < 0 || playerIndex >= 8 || !PlayerTasks[playerIndex] || !PlayerWorks[playerIndex]) return 0;
    // Made as a child of the player's task, which is what lets PlayerHeadLookExec notice through
    // its parent that the player has gone.
    Task* task = TaskCreateChild(0, PlayerHeadLookExec, PlayerTasks[playerIndex]);
    if (!task) return 0;
    auto* w = static_cast<HeadLookWork*>(MemCallocTagged(1, sizeof(HeadLookWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return 0;
    }
    task->work2 = w;
    task->destructor = PlayerHeadLookDestroy;
    w->mode = 1;
    w->playerIndex = static_cast<std::int8_t>(playerIndex);
    w->limits = PlayerWorks[playerIndex]->characterId == 2 ? kFoxHeadLimits : kHeadLimits;
    for (int i = 0; i < 3; ++i) {
        w->nodes[i] = nodes[i];
        if (!nodes[i]) continue;
        // The current angles become the neutral pose, so the call belongs at a time when the nodes
        // still have their resting angles.
        for (int a = 0; a < 3; ++a) w->baseAngles[i][a] = nodes[i]->ang[a];
        nodes[i]->evalFlags &= ~0x2u; // the angles apply
    }
    return 1;
}

// --- After-images ---

namespace {

struct AfterImageWork {
    // The stack top at creation, which keeps the image where it was made while the player moves
    // on.
    qzMatrix matrix;
    std::int8_t playerIndex;
    float fade;
    // The tree, the motion and the texture list are borrowed, not copied, so they have to outlast
    // the image.
    const qzObject* tree;
    const qzMotion* motion;
    qzTexList* texList;
    float frame;
};

void ExecutePlayerDrawMotionWithAlphaReducing(Task* task) {
    auto* w = WorkOf<AfterImageWork>(task);
    // The mask keeps the index within the eight slots. An image whose player has gone ends early
    // instead of finishing its fade.
    if (!PlayerTasks[w->playerIndex & 7]) {
        TaskSetDeleted(task);
        return;
    }
    // Starting from -0.2, the fade reaches -1 after about 20 runs (0.8 / 0.04).
    w->fade -= 0.04f;
    if (w->fade <= -1.0f) TaskSetDeleted(task);
}

void PlayerAfterImageDisplay(Task* task) {
    const auto* w = WorkOf<AfterImageWork>(task);
    if (!w->tree || !qzCurrentMaterial) return;
    // The material, its texture list and the render words are shared with later draws, so what is
    // changed here is saved first and put back at the end.
    const std::uint32_t savedAttr = qzCurrentMaterial->attr;
    qzTexList* const savedList = qzCurrentMaterial->texList;
    std::uint32_t savedWords[3];
    std::memcpy(savedWords, RenderStateWords, sizeof savedWords);
    qzCurrentMaterial->attr = (savedAttr & ~kMaterialBlendMask) | (kMaterialBlendAlpha & kMaterialBlendMask);
    qzCurrentMaterial->texList = w->texList;
    ConstantColor[0] = w->fade;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
    RenderStateWords[1] = (RenderStateWords[1] & ~0x4u) | 0x800u;
    RenderStateWords[2] = (RenderStateWords[2] & ~0x7700u) | 0x800u;
    if (qzMtxPush()) {
        qzMtxMul(qzMatrixStack.top, qzMatrixStack.top, &w->matrix);
        if (w->motion)
            qzObjectDrawMotion(w->tree, w->motion, w->frame);
        else
            qzObjectDraw(w->tree);
        qzMtxPop();
    }
    // The other three values were set to 0 for this draw, so only the first needs clearing.
    ConstantColor[0] = 0.0f;
    std::memcpy(RenderStateWords, savedWords, sizeof savedWords);
    qzCurrentMaterial->attr = savedAttr;
    qzCurrentMaterial->texList = savedList;
}

} // namespace

void CreatePlayerAfterImage(const qzObject* tree, const qzMotion* motion, qzTexList* texList, float frame, int n) {
    Task* task = nullptr;
    auto* w = CreateWithWork<AfterImageWork>(1, ExecutePlayerDrawMotionWithAlphaReducing,
                                             "ExecutePlayerDrawMotionWithAlphaReducing", &task);
    if (!w) return;
    if (qzMatrixStack.top) w->matrix = *qzMatrixStack.top;
    w->playerIndex = static_cast<std::int8_t>(n);
    w->fade = -0.2f;
    w->tree = tree;
    w->motion = motion;
    w->texList = texList;
    w->frame = frame;
    task->display = PlayerAfterImageDisplay;
}

// --- Water ---

void (*StageRippleHook)(const qzVector*, const qzVector*, float) = nullptr;
// Filled in from elsewhere. While it is null PlayerWaterSplash returns at once, so its sound does
// not play either.
void (*StageSplashHook)(const qzVector*, int, float, float) = nullptr;
ParticleRecord* (*DirtHook)(const qzVector*, const qzVector*, float) = nullptr;
void (*FlashHook)(float, float, float, float, int, float) = nullptr;

void PlayerWaterRipple(int n, const qzVector* point) {
    if (n < 0 || n >= 8 || !PlayerWorks[n] || !PlayerEntities[n] || !StageRippleHook) return;
    const PlayerWork* work = PlayerWorks[n];
    // With the player's height wholly under the surface point there is nothing breaking the water,
    // so no ripple is made.
    if (PlayerEntities[n]->pos.y + work->physics.height < point->y) return;
    const qzVector& s = work->speed;
    if (s.x * s.x + s.y * s.y + s.z * s.z == 0.0f) return;
    // Lets roughly 15 calls in 100 through, which spaces the ripples irregularly.
    if (!(Rand01() > 0.85f)) return;
    // The first value grows while the player sinks: a vertical speed of -2 gives 0.04 and +2 gives
    // 0.02.
    const qzVector shape = {0.03f - 0.005f * s.y, 0.0f, 0.85f};
    StageRippleHook(point, &shape, 0.1f * work->physics.radius);
}

void PlayerWaterSplash(int n, const qzVector* point) {
    if (n < 0 || n >= 8 || !PlayerWorks[n] || !PlayerEntities[n] || !StageSplashHook) return;
    const PlayerWork* work = PlayerWorks[n];
    const qzVector& s = work->speed;
    if (std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z) <= 1.0f) return;
    // The distance to the probed floor tells deep water from shallow. At 8 units or less the size
    // stays 0, yet the splash call and the sound still happen.
    const float above = std::fabs(PlayerEntities[n]->pos.y - work->footProbe.floorHeight);
    float size = 0.0f;
    if (above > 8.0f) {
        switch (work->characterId) {
        case 0:
        case 1:
        case 4:
        case 5: size = 1.0f; break;
        case 2: size = 0.8f; break;
        case 3: size = 2.0f; break;
        case 6:
        case 7: size = 3.0f; break;
        // A character without a size of its own uses the distance to the floor, which is above 8
        // here.
        default: size = above; break;
        }
    }
    float strength = 0.0f;
    if (const PlayerMoveWork* move = PlayerMoveWorks[n]) {
        const qzVector& v = move->velocity;
        // Half the world speed. A player without a move work gives a strength of 0.
        strength = 0.5f * std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
    StageSplashHook(point, 0, size, strength);
    const float at[3] = {point->x, point->y, point->z};
    SePlayAt(0x7001, at, nullptr, 0, 0);
}

// --- Victory pose ---

namespace {

struct PoseWork {
    std::int8_t playerIndex;
    // The motion entry of the pose, compared with the player's motion record to find its end.
    std::int32_t entry;
    float frame;
};

void PoseEffectEnd(Task* task) {
    TaskSetDeleted(task);
    EventHoldMask = 0;
    PoseOneView = 0;
    PoseDisplayMode &= static_cast<std::uint8_t>(~1u);
}

void PoseEffectMan(Task* task) {
    auto* w = WorkOf<PoseWork>(task);
    if (PlayFrameCount < 60) {
        TaskSetDeleted(task);
        return;
    }
    if (StageOver || StageEnded) {
        TaskSetDeleted(task);
        PoseDisplayMode &= static_cast<std::uint8_t>(~1u);
        EventHoldMask = 0;
        return;
    }
    const int n = w->playerIndex;
    const EntityData* entity = PlayerEntities[n];
    const PlayerWork* work = PlayerWorks[n];
    // Something else may take the player out of action 54, such as a hit; the pose then ends
    // early.
    bool over = !entity || !work || entity->action != 54;
    if (!over) {
        const PlayerMotionRecord& m = work->motion;
        // Over when the player's motion has left the pose entry, or when it is still there with
        // its end flag set. Asking for the pose as the previous entry keeps the test from firing
        // before the pose has started.
        over = (m.previousEntry == w->entry && m.currentEntry != w->entry) ||
               (m.previousEntry == w->entry && m.currentEntry == w->entry && (m.flags & 1));
        if (!over) w->frame += 1.0f;
    }
    if (!over) return;
    // Hold and view are given back before the command goes out, so the player is free when it
    // takes effect.
    PoseEffectEnd(task);
    PlayerSetCommand(n, 15, 0);
}

void PoseEffectDisplay(Task* task) {
    const auto* w = WorkOf<PoseWork>(task);
    const int n = w->playerIndex;
    const PlayerWork* work = PlayerWorks[n];
    const EntityData* entity = PlayerEntities[n];
    // The kind indexes the two pose tables, so it is checked against their length first.
    if (!work || !entity || work->physicsKind < 0 || work->physicsKind >= kPhysicsKinds) return;
    const qzObject* model = PoseModels[work->physicsKind];
    const qzMotion* motion = PoseMotions[work->physicsKind];
    if (!model || !motion) return;
    // The pose model is drawn without fog. The flag is remembered because both it and the device's
    // fog mode are put back afterwards.
    const std::uint8_t fogOn = FogOnFlag;
    if (!FogSuppressed) QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
    FogOnFlag = 0;
    if (qzMtxPush()) {
        qzMtxTranslate(qzMatrixStack.top, entity->pos.x, entity->pos.y, entity->pos.z);
        if (entity->rot.y) qzMtxRotY(qzMatrixStack.top, entity->rot.y);
        qzObjectDrawMotion(model, motion, w->frame);
        qzMtxPop();
    }
    FogOnFlag = fogOn;
    if (!FogSuppressed) QXVFogSet(fogOn ? qzFog.mode : 0, qzFog.near, qzFog.far, qzFog.colour);
}

// Camera 0 plays a pose's camera motion around the player, facing it: a
// level above 13 is released first. Nothing without a motion.
void PoseCameraStart(EntityData* entity, const qzMotion* motion, float step, std::uint32_t flags) {
    if (!motion) return;
    // Camera motions for poses are set on camera 0, whichever player is posing.
    const int top = CameraGetTopLevelHook(0);
    if (top > 13) CameraReleaseLevelHook(0, top);
    CameraMotionRecord record{};
    record.step = step;
    // The camera motion is turned half round against the player's yaw, so it is seen from the
    // player's front.
    record.angleY = 0x8000 - entity->rot.y;
    record.motion = motion;
    record.offset = &entity->pos;
    record.flags = flags;
    CameraSetMotionHook(0, &record);
}

} // namespace

const qzMotion* CameraPoseMotionGet(int character, int kind) {
    switch (character) {
    case 0: return PoseCameras[kind == 8 ? kPoseCameraSprinter : kPoseCameraLead];
    case 1: return PoseCameras[kPoseCameraRival];
    case 4: return PoseCameras[kind == 15 ? kPoseCameraTribeGirl : kPoseCameraHunter];
    case 5: return PoseCameras[kind == 5 ? kPoseCameraBat : kPoseCameraCreature];
    case 6: return PoseCameras[kPoseCameraFox];
    case 7: return PoseCameras[kPoseCameraVillain];
    case 9: return PoseCameras[kPoseCameraSuperLead];
    case 10: return PoseCameras[kPoseCameraSuperRival];
    // Null tells PoseCameraStart to leave the camera as it is, so such a character poses without
    // one.
    default: return nullptr;
    }
}

const qzMotion* StartPoseCameraGet(int kind) {
    return kind >= 0 && kind < kPhysicsKinds ? StartPoseCameras[kind] : nullptr;
}

void CreatePoseEffectMan(int n, int m) {
    if (StageOver || StageEnded || n < 0 || n >= 8 || !PlayerWorks[n] || !PlayerEntities[n]) return;
    Task* task = nullptr;
    auto* w = CreateWithWork<PoseWork>(0, PoseEffectMan, "PoseEffectMan", &task);
    if (!w) return;
    w->playerIndex = static_cast<std::int8_t>(n);
    w->entry = m;
    task->display = PoseEffectDisplay;
    PlayerWork* work = PlayerWorks[n];
    EntityData* entity = PlayerEntities[n];
    // A running blend is ended before the pose is requested, so the pose does not wait on or mix
    // with it.
    PlayerMotionEndBlend(&work->motion);
    work->motion.requestedEntry = static_cast<std::int16_t>(m);
    entity->action = 54;
    // The aim is set to the present yaw; otherwise the player could go on turning while the pose
    // camera expects a fixed facing.
    if (PlayerMoveWork* move = PlayerMoveWorks[n]) move->wantedRotation.y = entity->rot.y;
    // Bit 0 stands for player 0 and bit 1 for the others, as in the two-player start pose.
    EventHoldMask = n == 0 ? 1 : 2;
    PoseOneView = 1;
    PoseDisplayMode = 1;
    const qzMotion* camera = CameraPoseMotionGet(work->characterId, work->physicsKind);
    // The pose camera starts from a still view: a quake's shake stops first.
    if (camera && CameraShakeStopHook) CameraShakeStopHook(0);
    PoseCameraStart(entity, camera, 0.96f, 0x50);
}

// --- Enemy tags ---

std::uint16_t EnemyTagMask;

void EnemyTagCountsClear() {
    std::fill(std::begin(EnemyTagCounters), std::end(EnemyTagCounters), std::uint8_t{0});
    EnemyTagMask = 0;
}

// --- Two-player start pose ---

std::int32_t StartPoseState = -1;
std::int32_t StartPoseCounter = -1;
// Runs left in the whole start pose, lowered once per run in two-player play.
std::int32_t StartPoseCountdown;

namespace {

struct StartPoseRow {
    std::int8_t kind;
    std::int16_t pose;
    // The speed of the start camera's motion, which differs for kind 8 alone.
    float step;
    // Chosen by the last result: no winner yet, this kind won, another kind won.
    std::int16_t voices[3];
};
// Physics kinds 2, 3, 9, 10 and 11 have no row: their turn does nothing.
const StartPoseRow kStartPoses[] = {
    {0, 119, 1.0f, {1527, 1533, 1535}},  {1, 183, 1.0f, {1526, 1532, 1534}},  {4, 136, 1.0f, {1252, 1258, 1260}},
    {5, 179, 1.0f, {1253, 1259, 1261}},  {6, 187, 1.0f, {1641, 1647, 1649}},  {7, 136, 1.0f, {1640, 1646, 1648}},
    {8, 119, 0.7f, {2663, 2668, 2669}},  {12, 183, 1.0f, {2715, 2715, 2715}}, {13, 187, 1.0f, {2699, 2699, 2699}},
    {14, 187, 1.0f, {2710, 2710, 2710}}, {15, 136, 1.0f, {2725, 2725, 2726}}, {16, 179, 1.0f, {2689, 2689, 2689}},
};
// The motion each physics kind waits in for its turn.
constexpr std::int16_t kStartWaitMotion[kPhysicsKinds] = {120, 184, 16, 16, 137, 180, 188, 137, 120,
                                                          16,  16,  120, 184, 188, 188, 137, 180};
constexpr int kPinkSprinter = 8;
constexpr int kStartPoseStageState = 16;

const StartPoseRow* StartPoseRowOf(int kind) {
    for (const StartPoseRow& row : kStartPoses)
        if (row.kind == kind) return &row;
    return nullptr;
}

int StartPoseVoice(const PlayerWork* work, const StartPoseRow& row) {
    const int kind = work->physicsKind;
    const int other = FindOtherPlayer(work->playerIndex);
    const int otherKind = other >= 0 && PlayerWorks[other] ? PlayerWorks[other]->physicsKind : -1;
    // 0xFF means no winner has been noted yet.
    if (LastWinnerKind == 0xFF) {
        if (other < 0) return row.voices[0];
        static const std::int16_t kSecondColours[8] = {1587, 1461, 0, 0, 1310, 2284, 2274, 2066};
        // A 0 in the table marks a kind without a special line; it goes on to the ordinary choice
        // below.
        if (work->costume == 1 && kind >= 0 && kind < 8 && kSecondColours[kind]) return kSecondColours[kind];
        if (kind == kPinkSprinter) return otherKind == 0 ? 2686 : (Rand01() <= 0.5f ? 2685 : 2663);
        if (kind == 15) return Rand01() <= 0.5f ? 2726 : 2725;
        return row.voices[0];
    }
    // The condition covers both comparisons: kind 8 against kind 0 takes 2685, and the others take
    // their winner's line.
    if (LastWinnerKind == kind) return kind == kPinkSprinter && otherKind == 0 ? 2685 : row.voices[1];
    return kind == kPinkSprinter && other >= 0 && otherKind != 0 ? 2684 : row.voices[2];
}

struct StartPoseWork {
    // -1 waits for the stage, 0 is the first player's turn and 1 the second's.
    std::int8_t state;
    std::int16_t counter;
};

// A stage left during the start pose takes the pose's hold on play and its
// one-view picture with it; the next stage's play would stay held otherwise.
void StartPoseRelease(Task*) {
    EventHoldMask = 0;
    PoseOneView = 0;
}

void PoseEffect2PStartMan(Task* task) {
    auto* w = WorkOf<StartPoseWork>(task);
    // Repeated on each run, also while waiting for the stage, so nothing else can move the two out
    // of the pose action.
    for (int n = 0; n < 2; ++n)
        if (PlayerEntities[n]) PlayerEntities[n]->action = 54;
    // Reset first and filled in again at the end, so readers see -1 as long as the stage has not
    // reached the pose state.
    if (TwoPlayerMode) StartPoseState = StartPoseCounter = -1;
    if (StageState != kStartPoseStageState) return;
    auto kindOf = [](int n) { return PlayerWorks[n] ? PlayerWorks[n]->physicsKind : -1; };
    auto turn = [](int n) {
        if (PlayerEntities[n] && PlayerWorks[n]) PoseStartPlayerTurn(PlayerEntities[n], PlayerWorks[n], 0);
    };
    switch (w->state) {
    case -1:
        // Two turns of 122 runs each: the counter passes the test below when it reads 121, on the
        // 122nd run after starting at 0.
        StartPoseCountdown = 244;
        w->state = 0;
        turn(0);
        w->counter = 0;
        if (kindOf(0) == kPinkSprinter) {
            StartPoseCountdown += 60;
            // Starting at -60 makes this turn 182 runs long, matching the 60 added to the
            // countdown.
            w->counter = -60;
        }
        if (kindOf(1) == kPinkSprinter) StartPoseCountdown += 60;
        break;
    case 0:
        if (w->counter++ > 120) {
            // The hold mask changes over to the second player before the turn starts.
            EventHoldMask = 2;
            w->state = 1;
            turn(1);
            w->counter = kindOf(1) == kPinkSprinter ? -60 : 0;
        }
        break;
    default:
        if (w->counter++ > 120) {
            EventHoldMask = 0;
            // One-view drawing ends before the cameras are made again below, so they are created
            // for the normal picture.
            PoseOneView = 0;
            for (int n = 0; n < 2; ++n) {
                PlayerSetCommand(n, 15, 0);
                if (PlayerPlaceAtStartHook) PlayerPlaceAtStartHook(n);
            }
            CameraCreateHook(CameraCount);
            TaskSetDeleted(task);
        }
        break;
    }
    // Published after the switch, so the values are those of this run.
    if (TwoPlayerMode) {
        --StartPoseCountdown;
        StartPoseCounter = w->counter;
        StartPoseState = w->state;
    }
}

} // namespace

void PoseStartPlayerTurn(EntityData* entity, PlayerWork* work, int phase) {
    // The kinds with a row are those with a camera motion; a data set that
    // lacks the record still runs the turn, with the camera left alone.
    const StartPoseRow* row = StartPoseRowOf(work->physicsKind);
    if (!row) return;
    CameraSkipInitOnce = 1;
    // A non-zero phase sets the camera with step 0, holding its motion still.
    // CreatePoseEffect2PStartMan uses this for player 0 until the stage is ready and phase 0
    // starts the real turn.
    PoseCameraStart(entity, StartPoseCameraGet(work->physicsKind), phase ? 0.0f : row->step, 0x51);
    if (phase) return;
    if (const int voice = StartPoseVoice(work, *row)) VoicePlay(2, voice);
    work->motion.requestedEntry = row->pose;
}

void CreatePoseEffect2PStartMan() {
    // The start pose is for two-player play on stages up to 60; elsewhere nothing is held and no
    // task is made.
    if (!TwoPlayerMode || StageNumber > 60) return;
    Task* task = nullptr;
    auto* w = CreateWithWork<StartPoseWork>(0, PoseEffect2PStartMan, "PoseEffect2PStartMan", &task);
    if (!w) return;
    task->destructor = StartPoseRelease;
    for (int n = 0; n < 2; ++n) {
        EntityData* entity = PlayerEntities[n];
        PlayerWork* work = PlayerWorks[n];
        if (!entity || !work) continue;
        entity->action = 54;
        entity->counter = 0; // no invulnerability carried into the pose
        entity->flags = 0;
        if (n == 1) entity->command = 0;
        // The blend is ended first, then the waiting motion of the kind is requested; the real
        // pose replaces it when the player's turn comes.
        PlayerMotionEndBlend(&work->motion);
        if (work->physicsKind >= 0 && work->physicsKind < kPhysicsKinds)
            work->motion.requestedEntry = kStartWaitMotion[work->physicsKind];
        if (PlayerPlaceAtTwoPlayerStartHook) PlayerPlaceAtTwoPlayerStartHook(n);
    }
    w->state = -1;
    // The hold and the single view begin here, before the task's first run, and last until the
    // second turn ends or the destructor gives them back.
    EventHoldMask = 1;
    PoseOneView = 1;
    if (PlayerEntities[0] && PlayerWorks[0]) PoseStartPlayerTurn(PlayerEntities[0], PlayerWorks[0], 1);
}
