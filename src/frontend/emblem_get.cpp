// The emblem-get module. The load starts one emblem task: it draws the
// emblem turning through its motion, spawns sparkles around it and shows the
// counter, the last count shown first and the new count from the count
// sound on, then ends after 420 frames (at once when nothing changed). When
// the save layer found rewards, the congratulations task then opens one
// message window per text of each reward's row; the larger rewards play the
// fanfare and run the ribbons across the top. The hook answers done once the
// running flag is clear.
#include "src/frontend/emblem_get.h"

#include "engine/Base/Log.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "port/app_shell.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_system.h"
#include "src/core/adx_task.h"
#include "src/core/data_library.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/task_display.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/front_end.h"
#include "src/frontend/system_module.h"
#include "src/hud/score.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/text/ef_message.h"
#include "src/world/stage_light.h"

#include <cstring>
#include <iterator>

// Runs a two-part screen out of tasks that share their state through globals. getEmblemExec raises
// EmblemGetRunning and starts the emblem task, whose exec counts frames and decides the end, while
// its display draws the model, sparkles and digits by the plan EmblemFramePlanOf makes for that
// frame. On ending, the emblem task either hands over to the congratulations task, which walks
// RewardList one message at a time, or clears the flag itself. EmblemGetHook tests the flag after
// running the tasks, so a path that ended without clearing it would hold the screen open.
ModuleDescriptor EmblemGetDescriptor = {
    {'E', 'M', 'B', 'L', 'E', 'M', '_', 'G'}, kModuleKindEmblem, EmblemGetLoad, EmblemGetFree, {EmblemGetHook}};

std::int32_t EmblemGetRunning;
// Put back to 0 by the emblem task's destructor, not by getEmblemExec, so the next run relies on
// the last one having been torn down.
std::int32_t EmblemGetFrame;
float EmblemGetMotionFrame;
// Not reset between runs: a new run's sparkles carry on round the circle from where the last ones
// stopped.
std::int32_t EmblemGetSparkleAngle;

namespace {

// The mask is 0x1E, so clearing it in the load leaves bit 0x01 as it was.
constexpr int kExtraLightBits = 0x02 | 0x04 | 0x08 | 0x10;
constexpr int kPetGardenStage = 90;
constexpr int kFanfareVoice = 15;
// With 120 motion frames the marks are: new count and sound at 180, fade out from 300, sparkles
// and count gone from 360, task end at 420. The emblem itself is still drawn through the last 60
// frames.
constexpr int kSparkleEndFrame = kEmblemMotionFrames + 240;
constexpr int kNewCountFrom = kEmblemSoundFrame;
constexpr int kFadeOutFrom = kEmblemMotionFrames + 180;
constexpr int kCountEndFrame = kEmblemMotionFrames + 240;
constexpr float kSparkleRadius = 12.0f;
constexpr float kSparkleScale = 2.0f;
constexpr float kCountScale = 2.0f;
constexpr qzVector kEmblemAt = {0.0f, 0.0f, -35.0f};
constexpr qzVector kLightPoint = {1.0f, 0.0f, 0.0f};
constexpr int kEmblemLightSlot = 0;
constexpr float kSideBarsFrom = 1.6f;

// The emblem list "eGet": the digit sheet, four emblem pictures, the body.
constexpr int kEGetPictures = 6;
const char* const kEGetNames[kEGetPictures] = {
    "fileselect_suuji", "emblem_get_face0", "emblem_get_face1",
    "emblem_get_face2", "emblem_get_face3", "emblem_get_body",
};
qzTexName g_eGetNames[kEGetPictures];
// The list points at the name array above, so the array must be filled by NamesPrepare before
// TexlistLoad is given the list.
qzTexList g_eGetList = {g_eGetNames, kEGetPictures};

// Digit cells 0 to 9 of the 256 x 64 sheet, 22 x 18 each side by side,
// and two more glyph cells on the row below.
qzSpritePart g_digitCells[12] = {
    {22, 18, 0, 0, 0, 0, 22, 72, 0, 0},       {22, 18, 0, 0, 22, 0, 44, 72, 0, 0},
    {22, 18, 0, 0, 44, 0, 66, 72, 0, 0},      {22, 18, 0, 0, 66, 0, 88, 72, 0, 0},
    {22, 18, 0, 0, 88, 0, 110, 72, 0, 0},     {22, 18, 0, 0, 110, 0, 132, 72, 0, 0},
    {22, 18, 0, 0, 132, 0, 154, 72, 0, 0},    {22, 18, 0, 0, 154, 0, 176, 72, 0, 0},
    {22, 18, 0, 0, 176, 0, 198, 72, 0, 0},    {22, 18, 0, 0, 198, 0, 220, 72, 0, 0},
    {22, 18, 0, 0, 0, 96, 22, 168, 0, 0},     {22, 18, 0, 0, 22, 96, 44, 168, 0, 0},
};

// The ribbon list "congratulations": two ribbon strips and the title.
constexpr int kCongPictures = 3;
const char* const kCongNames[kCongPictures] = {"congratulations_ribbon0", "congratulations_ribbon1",
                                               "congratulations_title"};
qzTexName g_congNames[kCongPictures];
qzTexList g_congList = {g_congNames, kCongPictures};
// The title cell is anchored at its middle (192, 32 of 384 x 64). The ribbons keep a left-edge x
// anchor, and execCong sets their y anchor.
qzSpritePart g_congCells[kCongPictures] = {
    {512, 64, 0, 0, 0, 0, 255, 255, 0, 0},
    {512, 64, 0, 0, 0, 0, 255, 255, 1, 0},
    {384, 64, 192, 32, 0, 0, 255, 255, 2, 0},
};
constexpr float kRibbonY = 48.0f;
constexpr float kCongTitleX = 320.0f, kCongTitleY = 128.0f;

// The screen's two lists for the models: the shared effect pictures and the
// emblem model's own.
qzTexName g_modelNames[1];
qzTexList g_emblemModelList = {g_modelNames, 1};
// The null row ends the table. The load and the free are given the same two tables, so an entry
// added here is covered by both.
const TexlistPair kScreenLists[] = {
    {"efftex_common", &EffCommonTexList},
    {"emblem_get_model", &g_emblemModelList},
    {nullptr, nullptr},
};
qzTexList* const* const kScreenModels[] = {EffCommonTexLists, nullptr};

// The reward table. Row 0 is empty: kind 0 ends the list.
constexpr std::int32_t kMsg1[] = {164, 165};
constexpr std::int32_t kMsg2[] = {166, 167};
constexpr std::int32_t kMsg3[] = {168};
constexpr std::int32_t kMsg4[] = {169};
constexpr std::int32_t kMsg5[] = {170};
constexpr std::int32_t kMsg6[] = {679};
constexpr std::int32_t kMsg7[] = {680};
constexpr std::int32_t kMsg8[] = {681};
constexpr std::int32_t kMsg9[] = {682};
constexpr std::int32_t kMsg10[] = {683};
constexpr std::int32_t kMsg11[] = {684};
constexpr std::int32_t kMsg12[] = {685, 686};
constexpr std::int32_t kMsg13[] = {687, 688};
constexpr std::int32_t kMsg14[] = {689, 690};
constexpr std::int32_t kMsg15[] = {691, 692};
constexpr std::int32_t kMsg16[] = {693, 694};
constexpr std::int32_t kMsg17[] = {695, 696};
constexpr std::int32_t kMsg18[] = {697};
constexpr std::int32_t kMsg19[] = {699};
// Indexed by reward kind. Each count has to equal the length of its message array, because
// CongExec uses it as the bound when it steps through the messages.
constexpr EmblemRewardRow kRewardRows[kEmblemRewardRows] = {
    {nullptr, 0, 0}, {kMsg1, 2, 0},  {kMsg2, 2, 0},  {kMsg3, 1, 0},  {kMsg4, 1, 0},
    {kMsg5, 1, 0},   {kMsg6, 1, 1},  {kMsg7, 1, 1},  {kMsg8, 1, 1},  {kMsg9, 1, 1},
    {kMsg10, 1, 1},  {kMsg11, 1, 1}, {kMsg12, 2, 1}, {kMsg13, 2, 1}, {kMsg14, 2, 1},
    {kMsg15, 2, 1},  {kMsg16, 2, 1}, {kMsg17, 2, 1}, {kMsg18, 1, 1}, {kMsg19, 1, 0},
};

// Rewrites whole entries, so a list that was loaded and released before starts again with zero and
// null beside its name.
void NamesPrepare(qzTexName* names, const char* const* from, int count) {
    for (int i = 0; i < count; ++i) names[i] = {from[i], 0, nullptr};
}

// Maps 0 to 32767 onto -1.0 up to just under 1.0: 0 gives -1.0, 16384 gives 0.0 and 32767 gives
// about 0.99994.
float RandJitter() { return static_cast<float>(platform::crt::Rand()) / 32768.0f * 2.0f - 1.0f; }

// Looks from the origin down negative z, which is why the emblem's z is -35 and the near and far
// distances are negative. The display sets it again on every call, so the emblem does not depend
// on a view left by other drawing.
void EmblemCameraSet() {
    qzCamera camera{};
    camera.position = {0.0f, 0.0f, 0.0f};
    camera.direction = {0.0f, 0.0f, -1.0f};
    camera.roll = 0;
    camera.fov = 0x2AAA;
    camera.near = -1.0f;
    camera.far = -60000.0f;
    qzCameraSet(&camera);
}

void EmblemLight() {
    // The direction runs from the emblem to the light point: (1, 0, 35) before normalising, about
    // (0.029, 0, 0.9996) after. The emblem is therefore lit almost straight from the camera's
    // side.
    qzVector d = {kLightPoint.x - kEmblemAt.x, kLightPoint.y - kEmblemAt.y, kLightPoint.z - kEmblemAt.z};
    qzVecNormalize(&d);
    LightSlot slot{};
    slot.direction[0] = d.x;
    slot.direction[1] = d.y;
    slot.direction[2] = d.z;
    slot.diffuse = 1.0f;
    slot.ambient = 0.4f;
    slot.colour[0] = slot.colour[1] = slot.colour[2] = 1.0f;
    // The slot is borrowed for the one apply: the pet world runs this screen
    // inside its own frame and keeps its lights.
    std::uint8_t keptBasic[sizeof StageLightBasic[0]], keptExtended[sizeof StageLightExtended[0]];
    std::memcpy(keptBasic, StageLightBasic[kEmblemLightSlot], sizeof keptBasic);
    std::memcpy(keptExtended, StageLightExtended[kEmblemLightSlot], sizeof keptExtended);
    // Cleared so that extended values left in the slot by the surrounding frame do not enter this
    // light.
    std::memset(StageLightExtended[kEmblemLightSlot], 0, sizeof keptExtended);
    LightSlotSet(kEmblemLightSlot, &slot);
    ApplyLight(kEmblemLightSlot);
    // The restore has to follow ApplyLight; put before it, the kept light would be applied in
    // place of the emblem's.
    std::memcpy(StageLightBasic[kEmblemLightSlot], keptBasic, sizeof keptBasic);
    std::memcpy(StageLightExtended[kEmblemLightSlot], keptExtended, sizeof keptExtended);
}

void EmblemDraw() {
    auto* object = static_cast<qzObject*>(DataLibGetSymbol("object_emblem_get"));
    auto* motion = static_cast<qzMotion*>(DataLibGetSymbol("motion_emblem_get"));
    // Leaves before the matrix push, so push and pop stay paired. Without the model, the counter,
    // sparkles and timing still run.
    if (!object) return;
    qzTexListSetCurrent(&g_eGetList);
    qzMtxPush();
    qzMtxTranslateOrTop(nullptr, kEmblemAt.x, kEmblemAt.y, kEmblemAt.z);
    if (motion) qzObjectDrawMotion(object, motion, EmblemGetMotionFrame);
    else qzObjectDraw(object);
    qzMtxPop();
}

void SparkleSpawn() {
    // At an angle with cosine 1 and sine 0 the sparkle sits near (12, 0, -35); with cosine 0 and
    // sine 1 it sits near (0, 0, -47), behind the emblem. The jitter moves each axis by up to one
    // unit.
    const float c = qzCosAng(EmblemGetSparkleAngle), s = qzSinAng(EmblemGetSparkleAngle);
    // (12, 0, 0) turned about y, moved to the emblem, jittered.
    const qzVector at = {kSparkleRadius * c + kEmblemAt.x + RandJitter(), kEmblemAt.y + RandJitter(),
                         -kSparkleRadius * s + kEmblemAt.z + RandJitter()};
    const qzVector still = {0.0f, 0.0f, 0.0f};
    EffSpawnSparkle(&at, &still, kSparkleScale);
}

void CountDraw(int count) {
    int cells[3];
    const int n = EmblemCountCells(count, cells);
    qzSprite sprite{};
    sprite.scaleX = sprite.scaleY = kCountScale;
    sprite.texList = &g_eGetList;
    // A cell's index equals its digit, so the values from EmblemCountCells can be passed to the
    // draw as they are.
    sprite.parts = g_digitCells;
    sprite.y = kEmblemCountY;
    for (int i = 0; i < n; ++i) {
        // The step of 44 is one 22-wide digit at scale 2. The number is aligned left: 57 puts its
        // 5 at x 350 and its 7 at 394.
        sprite.x = kEmblemCountX + kEmblemCountStep * static_cast<float>(i);
        qzSpriteDraw(cells[i], &sprite, -1.0f, kSpriteBlend);
    }
}

void EmblemTaskDestructor(Task*) {
    qzTexListRelease(&g_eGetList);
    EmblemGetMotionFrame = 0.0f;
    EmblemGetFrame = 0;
    // Takes the new count over as the last one shown. Until this runs, the display still has the
    // old count to draw; afterwards the two are equal, and another run ends at its first exec.
    EmblemCount = SaveRecordData[kSaveRecordEmblemCount];
}

// --- Congratulations ---

float Aspect() { return (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f); }

// Black bars beside the 640-wide picture on windows wider than 16:10.
void SideBarsDraw() {
    // The height is tested first, so the division below it cannot be by zero.
    if (ScreenHeight <= 0.0f || ScreenWidth / ScreenHeight <= kSideBarsFrom) return;
    // For 1920 x 1080 the aspect is 3.0 / 2.25 = 1.333, so left is about -106.7 and the bars cover
    // -106.7 to 0 and 640 to 746.7.
    const float left = -(Aspect() - 1.0f) * 320.0f;
    const float bars[2][2] = {{left, 0.0f}, {640.0f, 640.0f - left}};
    for (const auto& bar : bars) {
        const qzScreenVertex v[4] = {{bar[0], 0.0f, 0.9f, kFadeOpaqueBlack},
                                     {bar[1], 0.0f, 0.9f, kFadeOpaqueBlack},
                                     {bar[0], 720.0f, 0.9f, kFadeOpaqueBlack},
                                     {bar[1], 720.0f, 0.9f, kFadeOpaqueBlack}};
        qzTexPolyListDrawEx(0, 4, v);
    }
}

void CongSpriteDraw(int cell, float x, float y) {
    // The bars go out with the ribbon sprites, so a reward shown without ribbons has no bars
    // either.
    SideBarsDraw();
    qzSprite sprite{};
    sprite.x = x;
    sprite.y = y;
    sprite.scaleX = sprite.scaleY = 1.0f;
    sprite.texList = &g_congList;
    sprite.parts = g_congCells;
    qzSpriteDraw(cell, &sprite, -1.0f, kSpriteBlend);
}

void CongDestructor(Task*) {
    qzTexListRelease(&g_congList);
    // This is what lets the hook answer done after the rewards, so it belongs to the task's end
    // and not to a step of CongExec.
    EmblemGetRunning = 0;
}

// The reward in the work's slot, null past the list's end.
const EmblemRewardRow* CongRow(const CongWork* w) {
    // The slot is checked before RewardList is read. With all four slots filled, slot 4 ends the
    // sequence here, so the list needs no closing 0.
    if (w->reward < 0 || w->reward >= kEmblemRewardSlots) return nullptr;
    return EmblemRewardRowOf(RewardList[w->reward]);
}

void CongMessageOpen(CongWork* w, const EmblemRewardRow* row) {
    const char* text = MenuMessageText(row->messages[w->message]);
    // If no window can be opened, the timer and step below are still set, so the sequence waits
    // its 300 frames and moves on instead of stopping.
    if (Task* window = EfMsgWndOpenSimple(2, text ? text : "", kCongMessageFrames, TextLanguage)) {
        if (auto* mw = static_cast<EfMsgWindow*>(window->work2)) {
            mw->text.y = static_cast<std::uint16_t>(kCongPanelY);
            mw->rgb = 0;
        }
    }
    // The same length the window was given, so the next message opens as this one's time runs out.
    w->timer = kCongMessageFrames;
    w->step = 2;
    // Runs once per message, not per reward: a fanfare row with two messages starts the voice and
    // the tune twice.
    if (row->fanfare) {
        RowTableLookup(kFanfareVoice);
        BgmSetName("one_up.adx");
        BgmPlay();
    }
}

} // namespace

void EmblemGetProlog() { ModuleDescriptorSet(&EmblemGetDescriptor); }

const EmblemRewardRow* EmblemRewardRowOf(int kind) {
    // Row 0 exists but is refused, so the accepted kinds are 1 to 19.
    if (kind <= 0 || kind >= kEmblemRewardRows) return nullptr;
    return &kRewardRows[kind];
}

int EmblemCountCells(int count, int cells[3]) {
    if (count < 0) count = 0;
    int n = 0;
    // The remainder keeps a cell within 0 to 9 and the result within three digits: 105 gives 1, 0,
    // 5, and 1234 gives 2, 3, 4. Dropping it would index past the digit cells.
    if (count >= 100) cells[n++] = count / 100 % 10;
    if (count >= 10) cells[n++] = count / 10 % 10;
    cells[n++] = count % 10;
    return n;
}

EmblemFramePlan EmblemFramePlanOf(int frame, int lastCount, int newCount) {
    EmblemFramePlan plan{-1, kEmblemNoFade, false, false};
    // Bit 1 of the frame makes a two-on, two-off rhythm: frames 0, 1, 4, 5, 8, 9 and so on, up to
    // 357.
    plan.sparkle = frame < kSparkleEndFrame && (frame & 2) == 0;
    if (frame < kNewCountFrom) {
        plan.fade = kEmblemFadeIn;
        plan.count = lastCount;
    } else if (frame < kFadeOutFrom) {
        // True on frame 180 alone. This relies on the counter rising by one between displays; a
        // skipped 180 would lose the sound, a repeated one would play it twice.
        plan.sound = frame == kEmblemSoundFrame;
        plan.count = newCount;
    } else if (frame < kCountEndFrame) {
        plan.fade = kEmblemFadeOut;
        plan.count = newCount;
    }
    return plan;
}

void getEmblemExec() {
    EmblemCameraSet();
    NamesPrepare(g_eGetNames, kEGetNames, kEGetPictures);
    // Loaded here and not with the module's other lists, so a caller that does not run
    // EmblemGetLoad still gets the digits and emblem pictures.
    TexlistLoad("eGet", &g_eGetList);
    Task* task = TaskCreateWithWork(kTaskEntity, 2, EmblemTaskExec, "getEmblemExec");
    RewardPending = 0;
    if (!task) {
        // Nothing would ever clear the flag: the screen ends as done.
        qzTexListRelease(&g_eGetList);
        EmblemGetRunning = 0;
        Magic::Base::Log(Magic::Base::kLogWarning1, "emblem", "no work area for the emblem task; the screen ends");
        return;
    }
    task->displayOverFade = EmblemTaskDisplay;
    task->destructor = EmblemTaskDestructor;
    EmblemGetRunning = 1;
}

void EmblemTaskExec(Task* task) {
    // Tested before the counter is stepped, so an unchanged count ends the task on its first exec
    // with the frame still 0.
    if (EmblemGetFrame >= kEmblemEndFrame || SaveRecordData[kSaveRecordEmblemCount] == EmblemCount) {
        TaskDelete(task);
        // When rewards follow, the running flag is left at 1 across the change of task, so the
        // hook does not see a gap. execCong clears it itself if its task cannot be made.
        if (EmblemRewardRowOf(RewardList[0])) execCong();
        else EmblemGetRunning = 0;
        return;
    }
    ++EmblemGetFrame;
}

void EmblemTaskDisplay(Task*) {
    EmblemCameraSet();
    EmblemLight();
    EmblemDraw();
    // EmblemCount still holds the last count shown here, since only the destructor brings it up to
    // the save record.
    const EmblemFramePlan plan = EmblemFramePlanOf(EmblemGetFrame, EmblemCount, SaveRecordData[kSaveRecordEmblemCount]);
    if (plan.sparkle) SparkleSpawn();
    // Stops at 119, the last of the 120 motion frames, and the emblem holds that pose. The display
    // does the stepping, so the motion moves only when the emblem is drawn.
    if (EmblemGetMotionFrame < static_cast<float>(kEmblemMotionFrames - 1)) EmblemGetMotionFrame += 1.0f;
    EmblemGetSparkleAngle += kEmblemSparkleStep;
    if (plan.fade == kEmblemFadeIn) ScreenFadeIn();
    else if (plan.fade == kEmblemFadeOut) ScreenFadeOut();
    if (plan.sound) SePlay(kEmblemCountSound);
    if (plan.count >= 0) CountDraw(plan.count);
}

void execCong() {
    // Half of 64 is 32, so a ribbon at y 48 is centred there and covers 16 to 80.
    g_congCells[0].anchorY = static_cast<std::int16_t>(g_congCells[0].height / 2);
    g_congCells[1].anchorY = static_cast<std::int16_t>(g_congCells[1].height / 2);
    NamesPrepare(g_congNames, kCongNames, kCongPictures);
    TexlistLoad("congratulations", &g_congList);
    Task* task = TaskCreateWithWork(kTaskWork2, 2, CongExec, "execCong");
    if (!task) {
        // No task means no destructor, so the list and the flag are dealt with by hand.
        qzTexListRelease(&g_congList);
        EmblemGetRunning = 0;
        Magic::Base::Log(Magic::Base::kLogWarning1, "emblem", "no work area for the congratulations; the screen ends");
        return;
    }
    // Zero is the starting state: step 0, first reward, first message. CongExec's step 0 then
    // installs the display and the destructor.
    std::memset(task->work2, 0, sizeof(CongWork));
}

CongWork* CongWorkOf(Task* task) { return static_cast<CongWork*>(task->work2); }
// execCong clears sizeof(CongWork) bytes of the work block, which would overrun a smaller one.
static_assert(sizeof(CongWork) <= sizeof(TaskWork2));

// Step 0 sets up, 1 opens a message, 2 holds it and 3 fades out between rewards. Messages of the
// same reward go from 2 straight back to 1, without a fade.
void CongExec(Task* task) {
    CongWork* w = CongWorkOf(task);
    w->ribbon += 3;
    const EmblemRewardRow* row = nullptr;
    switch (w->step) {
    case 0:
        task->displayOverFade = CongDisplay;
        task->destructor = CongDestructor;
        w->reward = 0;
        w->step = 1;
        [[fallthrough]];
    case 1:
        row = CongRow(w);
        if (!row) {
            TaskDelete(task);
            return;
        }
        CongMessageOpen(w, row);
        break;
    case 2:
        ScreenFadeIn();
        // The timer starts at 300 and is first lowered on the frame after opening, so the 300th
        // pass through this step moves on.
        if (--w->timer > 0) break;
        row = CongRow(w);
        // The message index rises only when the row is valid. For a row of two, index 0 becomes 1
        // and returns to step 1; then 1 becomes 2 and goes to the fade.
        if (!row || ++w->message >= row->count) w->step = 3;
        else w->step = 1;
        break;
    case 3:
        // Called frame after frame until it answers non-zero. The reward index must not move
        // before that, because CongDisplay picks the ribbons by it.
        if (!ScreenFadeOut()) break;
        ++w->reward;
        if (CongRow(w)) {
            w->message = 0;
            w->step = 1;
        } else {
            TaskDelete(task);
        }
        break;
    default:
        break;
    }
}

bool CongRibbonsShown(int fanfare) {
    if (!fanfare) return false;
    // Hides the ribbons only: CongMessageOpen tests the row's fanfare flag itself, so the voice
    // and tune still play.
    return !(StageNumber == kPetGardenStage && !PetKeyFound);
}

float CongRibbonX(int ribbon, int which) {
    // The strips are 512 wide and set 511 apart, so they overlap by one. An offset of 600 wraps to
    // 88 and gives x -353 and 158.
    const int along = ribbon % 512;
    return static_cast<float>(which == 0 ? along - 441 : along + 70);
}

void CongDisplay(Task* task) {
    const CongWork* w = CongWorkOf(task);
    const EmblemRewardRow* row = CongRow(w);
    // The row can be null once CongExec has moved past the last reward, so it is checked before
    // its flag is read.
    if (!row || !CongRibbonsShown(row->fanfare)) return;
    CongSpriteDraw(0, CongRibbonX(w->ribbon, 0), kRibbonY);
    CongSpriteDraw(1, CongRibbonX(w->ribbon, 1), kRibbonY);
    CongSpriteDraw(2, kCongTitleX, kCongTitleY);
}

// --- The module ---

void EmblemGetLoad() {
    SystemModuleStart();
    ParticleCoreTask();
    FadeColour = 0;
    std::memset(StageLightExtended, 0, sizeof StageLightExtended);
    qzLightEnableBits &= ~static_cast<std::uint32_t>(kExtraLightBits);
    g_modelNames[0] = {"emblem_get_model", 0, nullptr};
    // Only the shared effect and model lists are loaded here; the emblem and ribbon lists are
    // loaded by the functions that start their tasks and released by the tasks' destructors.
    TexlistTableLoad(kScreenLists, kScreenModels);
    getEmblemExec();
    QXVFogSet(0, 0.0f, 0.0f, 0);
    qzFogSwitch(0);
    FrameCounter = 0;
    CardFlag = 1;
}

void EmblemGetFree() {
    ParticleCoreDelete();
    TexlistTableFree(kScreenLists, kScreenModels);
    SeStopAll();
    AdxTaskEnd();
    SoundPaused = 0;
    TaskDeleteAll();
}

int EmblemGetHook() {
    PadsUpdate();
    for (int level = 0; level <= 5; ++level) TaskRunLevel(level);
    FrameDisplay();
    // Tested after the tasks and the display, so the frame on which the last task ends answers 1
    // at once, without the fade draw or the soft reset check.
    if (!EmblemGetRunning) {
        NextGameMode = 2;
        return 1;
    }
    ScreenFadeDraw();
    return SoftResetCheck() ? -2 : 0;
}
