// The tutorial screen (menu row 16, "tutorialExec"): a 3D guide that hovers
// beside a list of five topics, or wanders between waypoints, and a panel that
// slides in with move pictures from one of five move texture lists. The
// tutorial flow sets the requests, the topic cursor, the move list and
// picture and the guide's mode; this screen animates and draws.
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/extras_menus.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"

#include <cstring>

// Runs the tutorial's row as one task: Exec moves the fades, the guide's pose and the camera a
// step each call, and Display and GuideDraw only read the result. Requests arrive in the shared
// Tutorial block, and the eased values live in TutorialAnim. The row reports back through
// header.busy, on which TutorialHandler waits before it changes step, so a request has to be
// followed by an Exec call before busy tells anything about it. Texture lists are held from
// TutorialLoad to TutorialFree, apart from the task's own setup.
TutorialWork Tutorial;
TutorialMotion TutorialAnim;
// Sine phases of the hover for x, y and z, each kept within 0 to 0xFFFF, one full turn.
std::int32_t TutorialHover[3];
std::int32_t TutorialPictureTexture = kTutorialNoPicture;

const float TutorialWaypoints[kTutorialWaypoints][3] = {
    {8, 0, -2},   {10, 5, -30},  {10, 10, -30}, {10, 15, -30}, {20, 5, -30},  {20, 10, -30}, {20, 15, -30},
    {30, 5, -35}, {30, 10, -35}, {30, 15, -35}, {40, 5, -40},  {40, 10, -40}, {40, 15, -40},
};

namespace {

// A full fade takes about 30 Exec calls.
constexpr float kFadeStep = 1.0f / 30.0f;
constexpr int kPartCount = 24;
constexpr float kHome[3] = {8.0f, 0.0f, -2.0f};
constexpr float kLook[3] = {-2.36f, 2.61f, 10.7f};
// From rest, 100 calls of this gain reach kWanderSpeed.
constexpr float kWanderAccel = 0.005f;
constexpr float kWanderSpeed = 0.5f;
constexpr int kFaceStep = 0x400;
// Indexed by Tutorial.moveList, so the order must match the list numbers in the tutorial pages.
constexpr const char* kMoveLists[kTutorialMoveLists] = {"move_kihon", "move_vexon", "move_kitso",
                                                        "move_brawlkin", "move_vobi"};

// The screen's camera motion: the first and last of its 16 frames, between
// which the camera slides.
struct CameraKey {
    float position[3];
    float direction[3];
};
constexpr CameraKey kCameraFirst = {{0.0f, 2.0f, 20.0f}, {0.0f, 0.0f, -1.0f}};
constexpr CameraKey kCameraLast = {{10.0f, 4.0f, 18.0f}, {-0.3f, -0.1f, -0.95f}};

qzTexList* g_list;
qzTexList* g_moves[kTutorialMoveLists];
qzSpritePart* g_parts;

// 640 by 480 gives 1.33 and is not wide; 1280 by 720 gives 1.78 and is. The height test comes
// first to keep a zero height out of the division.
bool Wide() {
    return ScreenHeight > 0.0f && ScreenWidth / ScreenHeight > 1.6f;
}

void InitialMotion() {
    std::memset(&TutorialAnim, 0, sizeof TutorialAnim);
    TutorialAnim.x = kHome[0];
    TutorialAnim.y = kHome[1];
    TutorialAnim.z = kHome[2];
    std::memset(TutorialHover, 0, sizeof TutorialHover);
}

// A zero vector has no direction, so the guide then keeps its present angles. Otherwise turn and
// tilt move towards the new direction by kFaceStep, 0x400 of 0x10000 or about 5.6 degrees, instead
// of snapping.
void Face(float dx, float dy, float dz) {
    if (dx == 0.0f && dy == 0.0f && dz == 0.0f) return;
    const qzVector v{dx, dy, dz};
    qzAngle3 angles{};
    AnglesFromDirection(&v, nullptr, &angles);
    TutorialAnim.turn = AngleApproach(angles.y, kFaceStep, TutorialAnim.turn);
    TutorialAnim.tilt = AngleApproach(angles.z, kFaceStep, TutorialAnim.tilt);
}

void Hover() {
    TutorialMotion& m = TutorialAnim;
    const float dx = m.x - kHome[0], dy = m.y - kHome[1], dz = m.z - kHome[2];
    // Far from home the guide first flies back, and its velocity is cleared so that a later wander
    // starts from rest. The sines add at most 1 on each axis, a squared distance of 3, so hovering
    // by itself cannot cross this limit of 4.
    if (dx * dx + dy * dy + dz * dz >= 4.0f) {
        m.x = FloatApproach(m.x, kHome[0], 1.0f);
        m.y = FloatApproach(m.y, kHome[1], 1.0f);
        m.z = FloatApproach(m.z, kHome[2], 1.0f);
        m.vx = m.vy = m.vz = 0.0f;
    } else {
        // The steps 364, 182 and 91 give periods of about 180, 360 and 720 calls, so the three
        // axes drift against each other. The mask wraps each phase at a full turn.
        TutorialHover[0] = (TutorialHover[0] + 0x16C) & 0xFFFF;
        TutorialHover[1] = (TutorialHover[1] + 0xB6) & 0xFFFF;
        TutorialHover[2] = (TutorialHover[2] + 0x5B) & 0xFFFF;
        m.x = kHome[0] + qzSinAng(TutorialHover[0]);
        m.y = kHome[1] + qzSinAng(TutorialHover[1]);
        m.z = kHome[2] + qzSinAng(TutorialHover[2]);
    }
    Face(kLook[0] - m.x, kLook[1] - m.y, kLook[2] - m.z);
}

// Steers one axis towards the target without braking, so the guide may overshoot and swing back.
// The result is clamped: 0.498 plus 0.005 becomes 0.5.
float Accelerate(float velocity, float position, float target) {
    if (target > position)
        velocity += kWanderAccel;
    else if (target < position)
        velocity -= kWanderAccel;
    return velocity > kWanderSpeed ? kWanderSpeed : velocity < -kWanderSpeed ? -kWanderSpeed : velocity;
}

void Wander() {
    TutorialMotion& m = TutorialAnim;
    if (m.waypoint < 0 || m.waypoint >= kTutorialWaypoints) m.waypoint = 0;
    const float* target = TutorialWaypoints[m.waypoint];
    m.vx = Accelerate(m.vx, m.x, target[0]);
    m.vy = Accelerate(m.vy, m.y, target[1]);
    m.vz = Accelerate(m.vz, m.z, target[2]);
    m.x += m.vx;
    m.y += m.vy;
    m.z += m.vz;
    const float dx = target[0] - m.x, dy = target[1] - m.y, dz = target[2] - m.z;
    // Within one unit the next waypoint is taken from the frame count: frame 100 gives 100 % 13 =
    // 9. The same waypoint may come up again.
    if (dx * dx + dy * dy + dz * dz < 1.0f)
        m.waypoint = static_cast<std::int32_t>(FrameCounter % kTutorialWaypoints);
    // Faces along the path of flight, not at the waypoint, which differ while the guide is still
    // curving round.
    Face(m.vx, m.vy, m.vz);
}

// Four nodes of the guide spin: the first two slowly, the next two twice as fast.
void SpinGuideParts() {
    auto* guide = static_cast<qzObject*>(DataLibGetSymbol("object_tutorial_guide"));
    if (!guide) return;
    qzObject* node = guide->child;
    for (int i = 0; i < 4 && node; ++i, node = node->sibling) {
        node->evalFlags &= ~0x2u;
        // 0x444 is about 60 calls a turn and 0x888 about 30. The angle is stored in the library's
        // own object, the one GuideDraw draws, so it carries over from call to call.
        node->ang[1] = (node->ang[1] + (i < 2 ? 0x444 : 0x888)) & 0xFFFF;
    }
}

void Exec(Task*) {
    TutorialWork& w = Tutorial;
    TutorialMotion& m = TutorialAnim;
    w.guideMoving = w.listMoving = w.panelMoving = 0;
    // An inactive row withdraws its three requests, but the fades below still run, so it stays
    // busy until everything has faded out.
    if (!w.header.active) {
        w.guideShown = 0;
        w.listShown = 0;
        w.panelShown = 0;
    } else {
        if (w.guideMode == 1)
            Wander();
        else
            Hover();
        SpinGuideParts();
    }
    if (w.guideShown) {
        w.guideMoving = ValueApproachStep(&m.guideFade, 1.0f, kFadeStep);
        const float target = w.cameraTurn ? static_cast<float>(kTutorialCameraFrames - 1) : 0.0f;
        const float frame = m.cameraFrame;
        m.cameraFrame = FloatApproach(m.cameraFrame, target, 1.0f);
        // Joined to the fade's result so that the row also counts as busy while only the camera
        // slides. When the guide is hidden the camera frame is left alone, and the fade-out keeps
        // its view.
        w.guideMoving |= m.cameraFrame != frame ? 1 : 0;
    } else {
        w.guideMoving = ValueApproachStep(&m.guideFade, 0.0f, kFadeStep);
    }
    w.listMoving = ValueApproachStep(&m.listFade, w.listShown ? 1.0f : 0.0f, kFadeStep);
    w.panelMoving = ValueApproachStep(&m.panelFade, w.panelShown ? 1.0f : 0.0f, kFadeStep);
    TutorialPictureTexture = w.movePicture == -1 ? kTutorialNoPicture : w.movePicture;
    w.header.busy = w.guideMoving | w.listMoving | w.panelMoving;
}

void CameraSet() {
    // Frame 0 gives 0 and the last frame gives 1. At frame 5 of 15, t is 1/3 and the camera's x is
    // 3.33.
    const float t = TutorialAnim.cameraFrame / static_cast<float>(kTutorialCameraFrames - 1);
    qzCamera camera{};
    const auto lerp = [t](float a, float b) { return a + (b - a) * t; };
    camera.position = {lerp(kCameraFirst.position[0], kCameraLast.position[0]),
                       lerp(kCameraFirst.position[1], kCameraLast.position[1]),
                       lerp(kCameraFirst.position[2], kCameraLast.position[2])};
    camera.direction = {lerp(kCameraFirst.direction[0], kCameraLast.direction[0]),
                        lerp(kCameraFirst.direction[1], kCameraLast.direction[1]),
                        lerp(kCameraFirst.direction[2], kCameraLast.direction[2])};
    // 0x2AAA of 0x10000 is 60 degrees.
    camera.fov = 0x2AAA;
    camera.near = -1.0f;
    camera.far = -1000.0f;
    qzCameraSet(&camera);
}

// Draws a library model relative to the current matrix, which lets the panel's slide carry both of
// its models. A missing symbol draws nothing and leaves the matrix stack untouched.
void ModelAt(const char* symbol, float x, float y, float z, bool turned) {
    auto* object = static_cast<qzObject*>(DataLibGetSymbol(symbol));
    if (!object) return;
    qzMtxPush();
    qzMtxTranslateOrTop(nullptr, x, y, z);
    if (turned && TutorialAnim.turn) qzMtxRotYOrTop(nullptr, TutorialAnim.turn);
    if (turned && TutorialAnim.tilt) qzMtxRotXOrTop(nullptr, TutorialAnim.tilt);
    qzObjectDraw(object);
    qzMtxPop();
}

// The guide, in the first extra display pass.
void GuideDraw(Task*) {
    const TutorialMotion& m = TutorialAnim;
    if (m.guideFade == 0.0f || !g_list) return;
    CameraSet();
    // The fade goes into every component of the shared constant colour, which is set back to zero
    // after drawing so that it does not reach later models.
    for (float& c : ConstantColor)
        c = m.guideFade;
    qzTexListSetCurrent(g_list);
    // The shade follows the guide in x and z but stays at height -3, however high the guide flies.
    ModelAt("object_tutorial_shade", m.x, -3.0f, m.z, true);
    ModelAt("object_tutorial_guide", m.x, m.y, m.z, true);
    for (float& c : ConstantColor)
        c = 0.0f;
}

// Callback for the title row and the list; the range check keeps part numbers inside the
// kPartCount entries of g_parts.
void PartDraw(int part, const float* at, float scale, int flags) {
    if (part < 0 || part >= kPartCount) return;
    MenuPartQueue(g_list, g_parts, part, at[0], at[1], at[2], scale, scale, 0, flags);
}

void Display(Task*) {
    const TutorialMotion& m = TutorialAnim;
    if (m.guideFade != 0.0f && g_parts) {
        for (float& c : ConstantColor)
            c = m.guideFade;
        const MenuPartRow title{g_parts, 20, 2, {Wide() ? 100.0f : 120.0f, 50.0f, -100.0f}, PartDraw};
        MenuPartRowDraw(&title);
    }
    if (m.listFade != 0.0f) {
        std::int32_t entries[kTutorialTopics * 2];
        for (int k = 0; k < kTutorialTopics; ++k) {
            // Each topic has a pair of parts, k and k + 5: topic 0 has 0 and 5, topic 4 has 4 and
            // 9.
            entries[2 * k] = k;
            entries[2 * k + 1] = kTutorialTopics + k;
        }
        std::int32_t top = 0;
        std::int32_t cursor = Tutorial.topicCursor;
        const MenuListView view{&top, &cursor, cursor, kTutorialTopics};
        MenuListDescription list{};
        list.entries = entries;
        list.count = kTutorialTopics;
        list.extraSelected = 22;
        list.extraOther = 23;
        list.languageOffset = 10;
        list.x = 220.0f;
        list.y = 150.0f;
        list.depth = -90.0f;
        list.stepY = 35.0f;
        list.draw = PartDraw;
        for (float& c : ConstantColor)
            c = m.listFade;
        MenuListDraw(&view, &list, 1.0f);
    }
    if (m.panelFade != 0.0f && g_list) {
        CameraSet();
        qzMtxPush();
        // Slides in from the left: x is -20 at fade 0, -10 at one half and 0 when fully shown.
        qzMtxTranslateOrTop(nullptr, -20.0f * (1.0f - m.panelFade), 0.0f, 0.0f);
        qzTexListSetCurrent(g_list);
        ModelAt("object_tutorial_panel", 0.0f, 0.0f, 0.0f, false);
        const int moveList = Tutorial.moveList;
        // The picture number counts within the current texture list, so the move list must be set
        // before it. Without a picture or a loaded list, the tutorial's own list stays current.
        if (Tutorial.movePicture != -1 && moveList >= 0 && moveList < kTutorialMoveLists && g_moves[moveList])
            qzTexListSetCurrent(g_moves[moveList]);
        qzTextureSetCurrent(TutorialPictureTexture);
        ModelAt("object_tutorial_picture", 0.0f, 0.0f, 0.0f, false);
        qzMtxPop();
    }
    for (float& c : ConstantColor)
        c = 0.0f;
}

void RowFreeTask(Task*) {
    TutorialFree();
}

} // namespace

void TutorialLoad() {
    // Repeated calls do nothing, which keeps the held lists from being created twice and their
    // pointers lost.
    if (Tutorial.header.loaded) return;
    g_list = TexlistCreate("tutorial");
    for (int i = 0; i < kTutorialMoveLists; ++i) {
        if (Tutorial.moveLoaded[i]) continue;
        g_moves[i] = TexlistCreate(kMoveLists[i]);
        Tutorial.moveLoaded[i] = 1;
    }
    Tutorial.header.loaded = 1;
}

void TutorialFree() {
    if (!Tutorial.header.loaded) return;
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    for (int i = 0; i < kTutorialMoveLists; ++i) {
        // Pointers and loaded flags are cleared together, so a later TutorialLoad creates each
        // list afresh.
        if (g_moves[i]) TexlistRelease(g_moves[i]);
        g_moves[i] = nullptr;
        Tutorial.moveLoaded[i] = 0;
    }
    Tutorial.header.loaded = 0;
}

void TutorialTaskCreate() {
    std::uint8_t loadedLists[kTutorialMoveLists];
    // The creation call is handed the whole Tutorial block, so the flags are copied out first and
    // put back after it.
    std::memcpy(loadedLists, Tutorial.moveLoaded, sizeof loadedLists);
    Task* task = MenuScreenTaskCreate(kRowTutorial, &Tutorial.header, sizeof Tutorial, Exec, Display,
                                      RowFreeTask, "tutorialExec");
    // The move lists stay loaded with the row.
    std::memcpy(Tutorial.moveLoaded, loadedLists, sizeof loadedLists);
    if (task) task->displayAfterSorted = GuideDraw;
    // Zero is a valid picture number, so "no picture" has to be set explicitly.
    Tutorial.movePicture = -1;
    InitialMotion();
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("tutorialPvr"));
    if (g_parts) MenuPartsCentre(g_parts, kPartCount);
}
