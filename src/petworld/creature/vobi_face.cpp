// The creature's face and head icon. The eye and mouth are texture ids
// written into the creature's own copies of its eye and mouth chunk models;
// every number that comes from the record is checked against its table before
// it indexes one, a bad one logged and shown as the table's first entry.
#include "src/petworld/creature/vobi_face.h"

#include "platform/crt/crt_rand.h"
#include "port/qxv_file.h"
#include "port/sound/se_manager.h"
#include "src/petworld/creature/model_copy.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/world/pet_state.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by eye number. Eyes 0, 9 and 10 take the texture of the creature's eye kind instead; see
// AL_FaceEyeTexture.
constexpr int kEyeTexture[kFaceEyes] = {0, 1, 2, 3, 4, 5, 6, 7, 5, 0, 0, 10, 11, 12};
constexpr int kKindTexture[6] = {0, 9, 8, 10, 11, 12};
// The ids for the first two type-8 chunks of the mouth model, in list order. A record's mouth
// number picks the row, so the row count must stay equal to kFaceMouths.
constexpr int kMouthPair[kFaceMouths][2] = {{0, 0}, {2, 1}, {3, 0},   {4, 0},   {5, 0}, {6, 0}, {7, 0},
                                            {4, 0}, {11, 10}, {13, 12}, {5, 0}, {16, 15}, {5, 0}};

bool Special(int type) { return type >= 20 && type <= 22; }
// These eyes show the kind's own texture and hold their eyelid still, so the blink is switched off
// while one is worn.
bool NoBlinkEye(int eye) { return eye == 0 || eye == 9 || eye == 10; }

// A creature without a record counts as type 0, which is not special and has eye kind 0.
int TypeOf(const VobiWork* w) { return w->record ? w->record->bytes[vobi::kType] : 0; }

// Moves a 16-bit angle toward its target the shorter way by at most `step`.
std::int32_t Toward(std::int32_t angle, std::int32_t target, std::int32_t step) {
    // Taking the difference in 16 bits and reading it as signed gives the shorter way round. From
    // 0xFF00 to 0x0100 it is +0x0200, not -0xFE00. A difference of exactly half a turn reads as
    // negative, so the angle goes down.
    const auto diff = static_cast<std::int16_t>(static_cast<std::uint16_t>(target - angle));
    const std::int32_t by = std::clamp<std::int32_t>(diff, -step, step);
    return (angle + by) & 0xFFFF;
}

// Walks a model copy's polygon list and rewrites its type-8 texture chunks:
// all of them with ids[0] (limit < 0) or the first `limit` with ids[k].
void RewriteTexChunks(AlChunkCopy* copy, const int* ids, int limit) {
    // A tree without an eye or mouth node leaves a null model, so callers need no test of their
    // own.
    if (!copy) return;
    std::uint16_t* list = copy->model.plist.get();
    // The word count bounds the walk, in addition to the end chunk that normally stops it.
    const std::size_t words = qzPolyListWords(list);
    int found = 0;
    for (std::size_t at = 0; at < words;) {
        const int type = list[at] & 0xFF;
        if (type == kQzPolyChunkEnd) break;
        // Chunks below the tiny range are a single word with no data.
        if (type < kQzPolyTinyFirst) {
            at += 1;
            continue;
        }
        if (type <= kQzPolyTinyLast) {
            // Tiny chunks are two words, the header and one data word. In a type-8 chunk the data
            // word holds the texture id.
            if (type == 8 && at + 1 < words) {
                if (limit >= 0 && found >= limit) return;
                const std::uint16_t old = list[at + 1];
                // An entry is written only while it is negative, so it keeps the id from before
                // the first change however often the face changes later.
                if (found < 4 && copy->savedIds[found] < 0) copy->savedIds[found] = old & 0x1FFF;
                const int id = ids[limit < 0 ? 0 : found];
                // The top two bits stay as they were and the low 13 take the new id: 0x8005 with
                // id 9 becomes 0x8009.
                list[at + 1] = static_cast<std::uint16_t>((old & 0xC000) | (id & 0x1FFF));
                ++found;
            }
            at += 2;
            continue;
        }
        if (at + 1 >= words) break;
        // Longer chunks carry their length in the second word. It does not count the header or
        // itself, hence the 2.
        at += static_cast<std::size_t>(list[at + 1]) + 2;
    }
}

void ShowEyeTexture(VobiFace& f, int id) {
    AL_SetChunkModelTexId(f.eyeModel[0], id);
    AL_SetChunkModelTexId(f.eyeModel[1], id);
}

// A record number checked against its table; a bad one is logged and 0.
int Checked(int value, int size, const char* what) {
    if (value >= 0 && value < size) return value;
    QXVLog("creature face: %s %d outside its table of %d, shown as 0\n", what, value, size);
    return 0;
}

} // namespace

int AL_FaceEyeKind(int type) {
    // Types 5 to 19 run in threes of neutral, hero and dark: 5, 8 and 11 give 0, while 7 and 10
    // give 2. Types 20 to 22 give 3 to 5. The result stays inside the six entries of kKindTexture.
    if (type >= 5 && type <= 19) return (type - 5) % 3;
    if (Special(type)) return type - 17;
    return 0;
}

int AL_FaceEyeTexture(int type, int eyeKind, int eye) {
    const int kind = (eyeKind >= 0 && eyeKind < 6) ? eyeKind : 0;
    if (eye < 0 || eye >= kFaceEyes) return kKindTexture[kind];
    // The special types have one look of their own and change it only for eye 7.
    if (Special(type)) return eye == 7 ? kEyeTexture[7] : kKindTexture[kind];
    if (NoBlinkEye(eye)) return kKindTexture[kind];
    return kEyeTexture[eye];
}

void AL_SetChunkModelTexId(AlChunkCopy* model, int id) {
    // The negative limit makes the walk put the one id in every type-8 chunk and never stop early.
    RewriteTexChunks(model, &id, -1);
}

void AL_SetChunkModelTexPair(AlChunkCopy* model, const int pair[2]) {
    RewriteTexChunks(model, pair, 2);
}

// Sets the eyelid and eye angles as targets only; AL_FaceUpdate turns toward them frame by frame.
// The texture changes at once. A time of 0 or less is never counted down, so that eye stays until
// another is set.
void AL_FaceSetEye(Task* task, int eye, int time) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    VobiFace& f = w->face;
    eye = Checked(eye, kFaceEyes, "eye");
    f.eyeTime = time;
    f.eye = static_cast<std::uint16_t>(eye);
    // Eye 9 lowers the lid to 0x4000 while still showing the kind's open texture; AL_FaceUpdate
    // swaps the texture when the lid is down.
    if (eye == 9) {
        f.eyelidTarget = 0x4000;
        f.eyeTarget = 0;
    } else if (eye == 10 || (eye == 0 && f.defaultEye == 10)) {
        f.eyelidTarget = 0x3555;
        f.eyeTarget = 0xE38;
    } else {
        f.eyelidTarget = 0;
        f.eyeTarget = 0;
    }
    ShowEyeTexture(f, AL_FaceEyeTexture(TypeOf(w), f.eyeKind, eye));
}

// Takes time before mouth, the reverse of AL_FaceSetEye's order. Both are plain ints, so swapped
// arguments compile without complaint.
void AL_FaceSetMouth(Task* task, int time, int mouth) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    VobiFace& f = w->face;
    f.mouthTime = time;
    mouth = Checked(mouth, kFaceMouths, "mouth");
    // Special types have one mouth, row 0, whatever mouth is asked for.
    AL_SetChunkModelTexPair(f.mouthModel, kMouthPair[Special(TypeOf(w)) ? 0 : mouth]);
}

void AL_FaceRestoreMouth(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (w) AL_FaceSetMouth(task, -1, w->face.defaultMouth);
}

// Needs the record and the shape tree in place, since it reads the defaults from one and the
// models from the other. The eye kind, default eye and model pointers must be set before the two
// calls at the end, which use them.
void AL_FaceInit(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w || !w->record) return;
    VobiFace& f = w->face;
    VobiRecord* r = w->record;
    const int type = TypeOf(w);
    f.blend[0] = f.blend[1] = 0.0f;
    f.scale[0] = f.scale[1] = 1.0f;
    f.eyeKind = static_cast<std::uint16_t>(AL_FaceEyeKind(type));
    // Types 7, 10, 13, 16, 19 and 22 have eye 10 written into the record itself, so the change
    // lasts beyond this face. It comes before the default eye is read below.
    if (type >= 7 && type <= 22 && (type - 7) % 3 == 0) r->bytes[vobi::kEye] = 10;
    if (Special(type)) {
        // Types 20 to 22 take eyes 11 to 13, which lie inside the eye table, so they need no
        // check.
        f.defaultEye = static_cast<std::uint16_t>(type - 9);
        f.defaultMouth = 0;
    } else {
        f.defaultEye = static_cast<std::uint16_t>(Checked(r->bytes[vobi::kEye], kFaceEyes, "default eye"));
        f.defaultMouth = static_cast<std::uint16_t>(Checked(r->bytes[vobi::kMouth], kFaceMouths, "default mouth"));
    }
    f.mouth = f.defaultMouth;
    // The eye and mouth nodes of the shape tree; a tree without them shows no face.
    const AlShapeNode* eyes[2] = {nullptr, nullptr};
    const AlShapeNode* mouth = nullptr;
    // The model pointers taken from these nodes are borrowed. If the shape's models are replaced,
    // the face must be initialised again before it is next updated.
    AL_ShapeFaceNodes(&w->shape, eyes, &mouth);
    for (int i = 0; i < 2; ++i)
        f.eyeModel[i] = eyes[i] && eyes[i]->object ? static_cast<AlChunkCopy*>(eyes[i]->object->model.get()) : nullptr;
    f.mouthModel = mouth && mouth->object ? static_cast<AlChunkCopy*>(mouth->object->model.get()) : nullptr;
    f.blinkState = 2;
    // A random first wait of up to about 300 frames keeps creatures made together from blinking in
    // step.
    f.blinkWait = static_cast<std::int32_t>(platform::crt::Rand01() * 300.0f);
    f.blinkAngle = 0;
    f.blinkEnabled = NoBlinkEye(f.defaultEye) ? 0 : 1;
    if (!f.blinkEnabled) f.blinkState = 3;
    AL_FaceSetEye(task, f.defaultEye, -1);
    AL_FaceSetMouth(task, -1, f.defaultMouth);
}

// Counts calls, not time: each call is one frame for the timers, the angles and the blink. Expired
// timers are handled first, so a restored default eye already decides this frame's lid target and
// blink.
void AL_FaceUpdate(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    VobiFace& f = w->face;
    if (f.eyeTime > 0 && --f.eyeTime == 0) AL_FaceSetEye(task, f.defaultEye, -1);
    if (f.mouthTime > 0 && --f.mouthTime == 0) AL_FaceSetMouth(task, -1, f.defaultMouth);
    // The lid turns twice as fast as the eye. For eye 10 the lid needs 14 frames to reach 0x3555
    // from 0 and the eye 8 frames to reach 0xE38.
    f.eyelidAngle = Toward(f.eyelidAngle, f.eyelidTarget, 1024);
    f.eyeAngle = Toward(f.eyeAngle, f.eyeTarget, 512);
    const bool wanted = !NoBlinkEye(f.eye);
    // Entering at the opening state with the blink angle at 0 falls straight through to a fresh
    // wait in the switch below, so the creature does not blink the moment its eye changes.
    if (wanted && !f.blinkEnabled) {
        f.blinkEnabled = 1;
        f.blinkState = 0;
    } else if (!wanted && f.blinkEnabled) {
        f.blinkEnabled = 0;
        f.blinkState = 3;
        f.blinkAngle = 0;
    }
    switch (f.blinkState) {
    case 2:
        if (--f.blinkWait <= 0) f.blinkState = 1;
        break;
    case 1:
        f.blinkAngle += 4096;
        // Lid and blink angles together may not pass 0x8000, so a lowered lid has less far to
        // close. From an open lid eight steps reach 32768 exactly; the ninth passes it, is cut
        // back and starts the opening.
        if (f.blinkAngle + f.eyelidAngle >= 32769) {
            f.blinkAngle = 0x8000 - f.eyelidAngle;
            f.blinkState = 0;
        }
        break;
    case 0:
        if (f.blinkAngle > 4095) {
            f.blinkAngle -= 4096;
        } else {
            f.blinkAngle = 0;
            f.blinkState = 2;
            // Most waits are about 100 to 500 frames. The other 15 in 100 are under 5 frames,
            // which gives a quick second blink.
            if (platform::crt::Rand01() < 0.85f)
                f.blinkWait = 100 + static_cast<std::int32_t>(platform::crt::Rand01() * 400.0f);
            else
                f.blinkWait = static_cast<std::int32_t>(platform::crt::Rand01() * 5.0f);
        }
        break;
    default:
        break;
    }
    // With steps of 1024 from a raised lid, 15 frames give 15360, just short of the limit, so the
    // texture changes on the 16th frame, as the lid arrives at 0x4000.
    if (!Special(TypeOf(w)) && f.eye == 9 && f.eyelidAngle >= 15361) ShowEyeTexture(f, 5);
}

// --- The head icon ---

namespace {

// Per-frame steps of a state's sign while it grows and shrinks.
struct IconShape {
    // Every step is added, so the signs matter: the shrink steps for height and scale are
    // negative. The sideways offset grows toward a negative limit and shrinks with a positive
    // step.
    float up, upMax, side, sideMin, scale, scaleMax;
    float shrinkUp, shrinkSide, shrinkScale;
    bool ballDips; // the ball shrinks to nothing and comes back
};
// Indexed by icon state. Rows 0 and 2 are blank because AL_IconStateStep handles those states
// without a shape. In row 1 the scale needs 14 frames to grow to 3.2 and 12 to shrink away.
constexpr IconShape kIconShapes[6] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, false},
    {0.48f, 2.0f, 0, 0, 0.23f, 3.2f, -0.22f, 0, -0.28f, false},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, false},
    {0.48f, 2.5f, 0, 0, 0.21f, 4.0f, -0.2f, 0, -0.3f, false},
    {0.1f, 0.7f, 0, 0, 0.2f, 2.8f, -0.08f, 0, -0.25f, true},
    {0.1f, 1.3f, -0.1f, -0.9f, 0.23f, 3.0f, -0.09f, 0.08f, -0.25f, true},
};

// Grows the sign, or shrinks it; true when the shrink has ended.
bool IconPart(VobiIcon& icon, const IconShape& s) {
    switch (icon.phase[0]) {
    case 0:
        // Starting takes a frame of its own, at zero size, so a new sign never inherits the last
        // one's height or offset.
        icon.up = 0.0f;
        icon.side = 0.0f;
        icon.scale[0] = icon.scale[1] = 0.0f;
        icon.phase[0] = 1;
        return false;
    case 1:
        icon.up = std::min(icon.up + s.up, s.upMax);
        icon.side = std::max(icon.side + s.side, s.sideMin);
        icon.scale[0] = icon.scale[1] = std::min(icon.scale[0] + s.scale, s.scaleMax);
        // The state's time alone ends the growing, so a short emotion starts to shrink before it
        // has reached full size.
        if (icon.stateTime <= 0) icon.phase[0] = 2;
        return false;
    default:
        icon.up = std::max(icon.up + s.shrinkUp, 0.0f);
        icon.side = std::min(icon.side + s.shrinkSide, 0.0f);
        icon.scale[0] = icon.scale[1] = std::max(icon.scale[0] + s.shrinkScale, 0.0f);
        // Only the scale decides the end; height and offset may still be on their way to 0 when it
        // gets there.
        return icon.scale[0] <= 0.0f;
    }
}

void BallPart(VobiIcon& icon, const IconShape& s) {
    if (!s.ballDips) {
        icon.ballScale = 1.0f;
        icon.phase[1] = 0;
        return;
    }
    // The second phase counter makes the dip happen once per state: down by 0.1 a frame, then back
    // by 0.05, twice as slowly. AL_IconStateStep clears the counter when the state changes.
    if (icon.phase[1] == 0) {
        icon.ballScale = std::max(icon.ballScale - 0.1f, 0.0f);
        if (icon.ballScale <= 0.0f) icon.phase[1] = 1;
    } else {
        icon.ballScale = std::min(icon.ballScale + 0.05f, 1.0f);
    }
}

} // namespace

// Advances the sign one frame. A request waits in `pending` until the current state reports that
// it has finished; with nothing waiting, the icon falls back to state 0. State 0 finishes only
// when there is a request.
void AL_IconStateStep(VobiIcon* icon) {
    const int state = icon->state < 6 ? icon->state : 0;
    bool finished;
    if (state == 0) {
        icon->up = 0.0f;
        icon->side = 0.0f;
        icon->ballScale = 1.0f;
        finished = icon->pending >= 0;
    } else if (state == 2) {
        // A sign that shows as it starts and stays until its time is out.
        icon->phase[0] = icon->phase[1] = 0;
        finished = icon->stateTime <= 0;
    } else {
        finished = IconPart(*icon, kIconShapes[state]);
        BallPart(*icon, kIconShapes[state]);
    }
    if (finished) {
        if (icon->pending < 0) {
            icon->state = 0;
            icon->stateTime = 0;
        } else {
            // A request beyond the shape table becomes state 0, so the state stays a valid index.
            icon->state = static_cast<std::uint16_t>(icon->pending < 6 ? icon->pending : 0);
            icon->stateTime = icon->pendingDuration;
            icon->pending = -1;
        }
        // Both counters restart with every change of state; otherwise the new sign would begin in
        // the old one's shrinking phase.
        icon->phase[0] = icon->phase[1] = 0;
    }
    // Runs after a change as well, so a new duration loses its first frame at once: 60 becomes 59
    // in the step that starts the sign.
    if (icon->stateTime > 0) --icon->stateTime;
}

void AL_IconInit(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    VobiIcon& icon = w->icon;
    // A random whole degree turned into a 16-bit angle, where 65536 is a full turn: 90 degrees
    // gives 16384.
    icon.spin = static_cast<std::int32_t>(static_cast<int>(platform::crt::Rand01() * 360.0f) * 65536 / 360);
    icon.bob = static_cast<std::int32_t>(static_cast<int>(platform::crt::Rand01() * 360.0f) * 65536 / 360);
    icon.velocity = icon.ballVelocity = {0.0f, 0.0f, 0.0f};
    icon.scale[0] = icon.scale[1] = 3.5f;
    icon.ballScale = 1.0f;
    icon.up = icon.side = icon.ballOffset = 0.0f;
    const qzVector above = {w->head.pos.x, w->head.pos.y + 5.0f, w->head.pos.z};
    icon.anchor = icon.point = icon.ball = above;
    icon.texture = 0;
    icon.phase[0] = icon.phase[1] = 0;
    icon.state = 0;
    // Must be -1 before AL_UpdateIcon below, because state 0 takes any value from 0 up as a
    // waiting request.
    icon.pending = -1;
    icon.stateTime = 0;
    AL_UpdateIcon(task);
}

// Sets ball and sign on the anchor without springs. It steps the state machine just as
// AL_IconPhysics does, so calling both in one frame would run the sign at double speed.
void AL_UpdateIcon(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    VobiIcon& icon = w->icon;
    AL_IconStateStep(&icon);
    icon.point = {icon.anchor.x + icon.side, icon.anchor.y + icon.up, icon.anchor.z};
    icon.ball = {icon.anchor.x, icon.anchor.y + icon.ballOffset, icon.anchor.z};
    // With the speeds cleared, AL_IconPhysics starts from rest when it next runs.
    icon.velocity = icon.ballVelocity = {0.0f, 0.0f, 0.0f};
}

void AL_IconPhysics(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    VobiIcon& icon = w->icon;
    AL_IconStateStep(&icon);
    // The ball hangs on the anchor: never more than 0.8 above or 1.0 below it.
    const float rest = icon.anchor.y + icon.ballOffset;
    float pull = rest - icon.ball.y;
    // `pull` is positive when the ball is below its rest height. Moving the ball to the limit and
    // cutting the pull to match keeps a sudden jump of the anchor from flinging it.
    if (pull < -0.8f) {
        icon.ball.y = rest + 0.8f;
        pull = -0.8f;
    } else if (pull > 1.0f) {
        icon.ball.y = rest - 1.0f;
        pull = 1.0f;
    }
    // Speed is updated and damped before it moves the ball. The height has its own softer spring,
    // which also loses less speed per frame.
    icon.ballVelocity.x = (icon.ballVelocity.x + 0.11f * (icon.anchor.x - icon.ball.x)) * 0.9f;
    icon.ballVelocity.z = (icon.ballVelocity.z + 0.11f * (icon.anchor.z - icon.ball.z)) * 0.9f;
    icon.ballVelocity.y = (icon.ballVelocity.y + 0.1f * pull) * 0.95f;
    icon.ball.x += icon.ballVelocity.x;
    icon.ball.y += icon.ballVelocity.y;
    icon.ball.z += icon.ballVelocity.z;
    // The sign follows the ball, never more than 0.7 behind on an axis.
    const float target[3] = {icon.ball.x + icon.side, icon.ball.y + icon.up, icon.ball.z};
    float* at[3] = {&icon.point.x, &icon.point.y, &icon.point.z};
    float* vel[3] = {&icon.velocity.x, &icon.velocity.y, &icon.velocity.z};
    // On the x axis with target 2, sign at 1 and no speed, the gap of 1 is cut to 0.7 and the sign
    // moves to 1.3. The speed becomes 0.7 * 0.5 * 0.45 = 0.1575, and the sign ends at 1.4575.
    for (int a = 0; a < 3; ++a) {
        float d = target[a] - *at[a];
        if (d > 0.7f) {
            *at[a] = target[a] - 0.7f;
            d = 0.7f;
        } else if (d < -0.7f) {
            *at[a] = target[a] + 0.7f;
            d = -0.7f;
        }
        // Height is pulled more weakly but keeps more of its speed, so the sign bobs up and down
        // longer than it sways.
        const bool height = a == 1;
        *vel[a] = (*vel[a] + (height ? 0.1f : 0.5f) * d) * (height ? 0.8f : 0.45f);
        *at[a] += *vel[a];
    }
    icon.spin = (icon.spin + 1920) & 0xFFFF;
    // The picture changes every third call, so the 16 frames repeat after 48.
    if (++icon.ticks % 3 == 0) icon.frame = static_cast<std::uint16_t>((icon.frame + 1) % 16);
    icon.turn = static_cast<std::int32_t>(platform::crt::Rand01() * 65536.0f);
}

// Only queues the emotion. Clearing the time makes a sign that is showing shrink first; the new
// one starts when that has ended. A second request before then replaces the first, and a negative
// emotion just ends the current sign.
void AL_IconSetEmotion(Task* task, int emotion, int frames) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    w->icon.pending = static_cast<std::int16_t>(emotion);
    w->icon.stateTime = 0;
    w->icon.pendingDuration = frames;
    if (AL_CurrentKind() == AL_NextKind()) SePlayAt(0x100E, &w->head.pos.x, task, 0, 0);
}

// --- The icon colour ---

namespace {

using Rgb = std::uint8_t[3];
// [group][row][S, K, B-, B+, A-, A+]; groups neutral, hero, dark; row 0 the
// child, rows 1..5 the adult forms.
constexpr std::uint8_t kIconColours[3][6][6][3] = {
    {{{255, 255, 76}, {255, 255, 0}, {0, 178, 255}, {255, 255, 0}, {0, 255, 178}, {255, 153, 51}},
     {{255, 204, 127}, {255, 204, 0}, {255, 204, 0}, {255, 204, 0}, {255, 204, 0}, {255, 204, 0}},
     {{255, 204, 127}, {255, 178, 0}, {0, 204, 255}, {255, 178, 0}, {76, 255, 127}, {255, 127, 0}},
     {{255, 204, 127}, {255, 230, 76}, {76, 178, 255}, {255, 230, 76}, {127, 255, 76}, {255, 102, 51}},
     {{255, 204, 127}, {230, 230, 0}, {0, 153, 230}, {230, 230, 0}, {0, 230, 153}, {230, 127, 0}},
     {{255, 204, 127}, {255, 255, 127}, {127, 204, 255}, {255, 255, 127}, {127, 255, 204}, {255, 178, 127}}},
    {{{0, 127, 255}, {0, 127, 255}, {127, 255, 0}, {178, 127, 255}, {255, 153, 153}, {255, 255, 0}},
     {{127, 178, 255}, {0, 153, 255}, {127, 255, 127}, {178, 153, 255}, {255, 178, 178}, {255, 255, 76}},
     {{127, 178, 255}, {51, 127, 255}, {127, 230, 51}, {153, 127, 255}, {255, 127, 153}, {255, 230, 0}},
     {{127, 178, 255}, {0, 178, 255}, {178, 255, 51}, {204, 153, 255}, {255, 204, 204}, {255, 255, 127}},
     {{127, 178, 255}, {0, 102, 230}, {102, 230, 0}, {153, 102, 230}, {230, 127, 127}, {230, 230, 0}},
     {{127, 178, 255}, {76, 153, 255}, {153, 255, 76}, {204, 178, 255}, {255, 204, 178}, {255, 255, 153}}},
    {{{255, 127, 127}, {255, 127, 127}, {0, 178, 204}, {255, 127, 255}, {0, 0, 255}, {255, 255, 0}},
     {{255, 153, 153}, {255, 102, 102}, {0, 153, 178}, {230, 102, 230}, {0, 0, 204}, {230, 230, 0}},
     {{255, 153, 153}, {230, 76, 76}, {51, 178, 204}, {255, 127, 204}, {51, 51, 255}, {255, 204, 0}},
     {{255, 153, 153}, {255, 127, 76}, {0, 204, 230}, {204, 76, 204}, {76, 0, 204}, {255, 230, 76}},
     {{255, 153, 153}, {204, 51, 51}, {0, 127, 153}, {178, 51, 178}, {0, 0, 153}, {204, 204, 0}},
     {{255, 153, 153}, {255, 178, 178}, {102, 204, 230}, {255, 178, 255}, {102, 102, 255}, {255, 255, 127}}},
};

// Zero becomes a tiny positive value so that RowColour never divides by the sum of two zeros.
float Axis(float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    return v == 0.0f ? 0.000001f : v;
}

// The row's colour for the record's axes and growth, channel by channel.
void RowColour(const std::uint8_t (*row)[3], float a, float b, float g, int out[3]) {
    const float aa = std::fabs(a), ab = std::fabs(b);
    // The weights add up to 1 and favour the axis further from zero.
    const float wA = aa / (aa + ab), wB = ab / (aa + ab);
    const auto& S = row[0];
    const auto& K = row[1];
    const auto& B = row[b < 0.0f ? 2 : 3];
    const auto& A = row[a < 0.0f ? 4 : 5];
    for (int ch = 0; ch < 3; ++ch) {
        // Each axis moves from K toward its own end colour by its strength, then the two are mixed
        // by weight. In the neutral child row with a = 1 and b near 0, green comes to 153. Growth
        // then leads from S to that mix: at 0.5, green is 255 + 0.5 * (153 - 255) = 204.
        const float c = wB * (K[ch] + ab * (B[ch] - K[ch])) + wA * (K[ch] + aa * (A[ch] - K[ch]));
        out[ch] = static_cast<int>(S[ch] + g * (c - S[ch]));
    }
}

std::uint32_t Argb(const int c[3]) {
    // Each channel is held to 0..255 before the shift, so none can spill into its neighbour.
    auto ch = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | ch(c[0]) << 16 | ch(c[1]) << 8 | ch(c[2]);
}

} // namespace

std::uint32_t AL_IconColourOf(const VobiRecord* r, std::uint32_t previous) {
    if (!r) return previous;
    const int type = r->bytes[vobi::kType];
    const float a = Axis(vobi::Get<float>(r, vobi::kAxisA));
    const float b = Axis(vobi::Get<float>(r, vobi::kAxisB));
    const float g = std::min(vobi::Get<float>(r, vobi::kGrowth), 1.0f);
    int c[3];
    if (type >= 5 && type <= 19) {
        // The remainder picks the group and the quotient the adult row: type 12 gives group 1, row
        // 3.
        RowColour(kIconColours[(type - 5) % 3][(type - 5) / 3 + 1], a, b, g, c);
        return Argb(c);
    }
    // A child's colour slides from the neutral row toward the hero or dark row by the size of its
    // alignment; the sign picks which.
    if (type == 2) {
        const float alignment = vobi::Get<float>(r, vobi::kAlignment);
        float mix = std::min(std::fabs(alignment), 1.0f);
        if (mix == 0.0f) mix = 0.0000001f;
        int plain[3], aligned[3];
        RowColour(kIconColours[0][0], a, b, g, plain);
        RowColour(kIconColours[alignment >= 0.0f ? 1 : 2][0], a, b, g, aligned);
        for (int ch = 0; ch < 3; ++ch)
            c[ch] = static_cast<int>(static_cast<float>(plain[ch]) + mix * static_cast<float>(aligned[ch] - plain[ch]));
        return Argb(c);
    }
    if (type == 20 || type == 22) return 0xFFFFFFFFu;
    if (type == 21) return 0xFFFFFF00u;
    if (type == 23 || type == 24) return 0xFF4CFF00u;
    if (type == 25) return 0xFFFF0000u;
    return previous;
}

void AL_IconColour(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    // The present colour is passed in, so a creature without a record, or of a type with no
    // colour, keeps the one it has.
    if (w) w->icon.colour = AL_IconColourOf(w->record, w->icon.colour);
}
