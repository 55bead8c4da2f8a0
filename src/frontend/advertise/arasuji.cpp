// The story synopsis screen (menu row 6, "arasuji"): a full-screen character
// picture fades in and the synopsis text rolls up from the bottom, a panel
// per block, each block's narration starting as it passes a fixed height.
// The synopsis flow chooses the picture and the synopsis, starts the roll
// and waits for the finished word.
//
// Picture and synopsis indices come from the synopsis table: a picture row
// outside the picture table shows no picture, a synopsis row outside the
// table rolls nothing, and a block count above the ten panel slots rolls the
// first ten blocks.
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "port/app_shell.h"
#include "port/sound.h"
#include "src/core/angles.h"
#include "src/core/task.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/story_select.h"
#include "src/text/ef_message.h"

#include <cstdio>
#include <cstring>

ArasujiWork Arasuji;
ArasujiMotion ArasujiAnim;

namespace {

struct PictureRow {
    const char* name;
    int slot;
};
constexpr PictureRow kPictures[kArasujiPictures] = {
    {"arasujiVexon", 0}, {"arasujiUmbrix", 1},   {"arasujiKitso", 2}, {"arasujiGorvak", 3},
    {"arasujiBrawlkin", 4}, {"arasujiSorla", 5}, {"arasujiKitso", 2}, {"arasujiGorvak", 3},
    {"arasujiYuz", 6},   {"arasujiVexon", 0},    {"arasujiUmbrix", 1},
};

constexpr float kFadeStep = 1.0f / 30.0f;
constexpr float kVoiceHeight = 359.0f;
constexpr float kFinishedHeight = -120.0f;
constexpr float kWideLimit = 1.01f;
// The wide pictures are two halves of 640 x 720 texels in 1024 x 1024.
constexpr float kHalfRight = 0.625f;
constexpr float kHalfBottom = 0.703f;

// Per slot: the single picture, or the two halves of the wide one.
QXVTexBinding* g_pictures[kArasujiPictureSlots][2];
EfMsgText* g_panels[kArasujiPanelSlots];

float Aspect() { return (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f); }

// The blocks of the chosen synopsis, at most one per panel slot.
const SynopsisRow* Chosen(int* count) {
    *count = 0;
    const SynopsisRow* row = SynopsisTableRow(Arasuji.synopsis);
    if (!row || !row->blocks || row->blockCount <= 0) return nullptr;
    *count = row->blockCount < kArasujiPanelSlots ? row->blockCount : kArasujiPanelSlots;
    return row;
}

void PanelsRelease() {
    for (EfMsgText*& panel : g_panels) {
        if (panel) EfMsgPanelFree(panel);
        panel = nullptr;
    }
}

void PicturesRelease() {
    for (auto& slot : g_pictures)
        for (QXVTexBinding*& picture : slot) {
            if (picture) QXVPictureRelease(picture);
            picture = nullptr;
        }
}

void PictureDraw() {
    const float fade = ArasujiAnim.pictureFade;
    const int slot = ArasujiPictureSlot(Arasuji.picture);
    if (fade == 0.0f || slot < 0) return;
    const auto level = static_cast<std::uint32_t>(fade * 255.0f);
    const std::uint32_t colour = 0xFFFFFF00u | level;
    QXVTexBinding* const* pictures = g_pictures[slot];
    const float aspect = Aspect();
    if (aspect > kWideLimit) {
        const float width = 640.0f * aspect;
        const float left = (aspect - 1.0f) * -320.0f;
        if (pictures[0])
            QXVDrawSprite2D(pictures[0], left, 0.0f, width / 2.0f, 480.0f, 0.0f, 0.0f, 0.0f, kHalfRight, kHalfBottom,
                            colour);
        if (pictures[1])
            QXVDrawSprite2D(pictures[1], left + width / 2.0f, 0.0f, width / 2.0f, 480.0f, 0.0f, 0.0f, 0.0f,
                            kHalfRight, kHalfBottom, colour);
    } else if (pictures[0]) {
        QXVDrawSprite2D(pictures[0], 0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, colour);
    }
}

void Destructor(Task*) {
    ArasujiFree();
    PanelsRelease();
}

} // namespace

const char* ArasujiPictureName(int row) { return row >= 0 && row < kArasujiPictures ? kPictures[row].name : nullptr; }

int ArasujiPictureSlot(int row) { return row >= 0 && row < kArasujiPictures ? kPictures[row].slot : -1; }

int ArasujiPanelCount() {
    int n = 0;
    for (const EfMsgText* panel : g_panels) n += panel ? 1 : 0;
    return n;
}

void ArasujiExec(Task*) {
    Arasuji.moving = ValueApproachStep(&ArasujiAnim.pictureFade, Arasuji.shown ? 1.0f : 0.0f, kFadeStep);
    if (!Arasuji.rolling) {
        ArasujiAnim.roll = 0.0f;
        PanelsRelease();
        Arasuji.finished = 0;
        return;
    }
    ArasujiAnim.roll -= 1.0f;
    int count = 0;
    const SynopsisRow* row = Chosen(&count);
    for (int i = 0; i < count; ++i)
        if (!g_panels[i]) g_panels[i] = MenuMessagePanel(row->blocks[i].message);
}

void ArasujiDisplay(Task*) {
    // The picture is drawn with its own alpha blend.
    PictureDraw();
    if (!Arasuji.rolling) return;
    int count = 0;
    const SynopsisRow* row = Chosen(&count);
    const int language = VoiceLanguage ? 1 : 0;
    float y = 0.0f;
    for (int i = 0; i < count; ++i) {
        const SynopsisBlock& block = row->blocks[i];
        y = ArasujiAnim.roll + 480.0f + static_cast<float>(block.offset[language]);
        if (g_panels[i]) EfMsgTextDrawAt(g_panels[i], nullptr, 50.0f, y, 1.0f, 1.0f);
        if (y >= kVoiceHeight && y < kVoiceHeight + 1.0f) VoicePlay(2, block.voice);
    }
    if (count > 0 && y < kFinishedHeight) Arasuji.finished = 1;
}

void ArasujiLoad() {
    if (Arasuji.loaded) return;
    const char* name = ArasujiPictureName(Arasuji.picture);
    const int slot = ArasujiPictureSlot(Arasuji.picture);
    if (name) {
        char path[64];
        if (Aspect() <= kWideLimit) {
            std::snprintf(path, sizeof path, "\\QXV\\arasuji\\%s.dds", name);
            g_pictures[slot][0] = QXVTextureLoadFile(path);
        } else {
            std::snprintf(path, sizeof path, "\\QXV\\arasuji\\%s1280.dds", name);
            g_pictures[slot][0] = QXVTextureLoadFile(path);
            std::snprintf(path, sizeof path, "\\QXV\\arasuji\\%s1280_1.dds", name);
            g_pictures[slot][1] = QXVTextureLoadFile(path);
        }
    }
    Arasuji.loaded = 1;
}

void ArasujiFree() {
    if (!Arasuji.loaded) return;
    // Every slot is released, so a picture index changed while the row was
    // loaded cannot leave the loaded picture behind.
    PicturesRelease();
    Arasuji.loaded = 0;
}

void ArasujiReset() {
    const std::int32_t loaded = Arasuji.loaded;
    std::memset(&Arasuji, 0, sizeof Arasuji);
    Arasuji.loaded = loaded;
    std::memset(&ArasujiAnim, 0, sizeof ArasujiAnim);
}

void ArasujiTaskCreate() {
    MenuScreenTaskCreate(kRowArasuji, reinterpret_cast<MenuWorkHeader*>(&Arasuji), sizeof Arasuji, ArasujiExec,
                         ArasujiDisplay, Destructor, "arasujiExec");
    for (EfMsgText*& panel : g_panels) panel = nullptr;
    std::memset(&ArasujiAnim, 0, sizeof ArasujiAnim);
}
