// Front-end mode 13, the tutorial: the hint pet explains a topic page by page
// with its voice; pages whose conditions on the player's progress fail are
// passed over, and a topic with no page left returns to the topic list. After
// 900 frames without input on the topic list the pet speaks one of its idle
// lines.
#include "port/sound.h"
#include "port/sound/adx.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/extras_menus.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/front_end.h"
#include "src/text/message_file.h"

std::int32_t TutorialVoiceClip = -1;

namespace {

constexpr float kHintLine[3] = {0.0f, 400.0f, -12.0f};

// The flow's own words: the page being read, the subtitles switch, the idle
// counter and the next idle voice, and the voice to stop before the next page.
std::int32_t g_page = -1;
std::int32_t g_subtitles;
std::int32_t g_idle;
std::int32_t g_idleVoice;
std::int32_t g_voiceChannel = -1;
std::int32_t g_voiceStopPending;

void Speak(int clip) {
    TutorialVoiceClip = clip;
    g_voiceChannel = VoicePlayNormal(clip);
}

void ScreenEffectActive(int active) {
    if (MenuWorkHeader* effect = MenuWorkTable[kRowScreenEffect]) effect->active = active;
}

const TutorialTopic& Topic() {
    int t = Tutorial.topicCursor;
    if (t < 0 || t >= kTutorialTopics) t = 0;
    return TutorialTopicsInUse[t];
}

// The next page that may be shown: 1 when one is shown, 0 when the topic is over.
int NextPage() {
    const TutorialTopic& topic = Topic();
    for (++g_page; g_page < topic.count; ++g_page) {
        const TutorialPage& page = topic.pages[g_page];
        if (!TutorialPageShown(page)) continue;
        Tutorial.moveList = page.moveList;
        Tutorial.movePicture = page.movePicture;
        Speak(page.voice);
        return 1;
    }
    return 0;
}

void BackToTopics() {
    Tutorial.listShown = 1;
    Tutorial.panelShown = 0;
    Tutorial.movePicture = -1;
    g_page = -1;
    g_subtitles = 0;
    SePlay(kSeMenuBack);
    FrontEndStep = 1;
}

void Leave() {
    Tutorial.header.active = 0;
    Tutorial.header.open = 0;
    ScreenEffectActive(0);
    MsgerFreeStageMessages();
    Speak(kTutorialLeaveVoice);
    SePlay(kSeMenuBack);
    FrontEndStep = 6;
}

void Topics(std::uint32_t press) {
    std::int32_t& topic = Tutorial.topicCursor;
    if (press & (kMenuUp | kMenuDown)) {
        const int next = topic + ((press & kMenuUp) ? -1 : 1);
        if (next >= 0 && next < kTutorialTopics) {
            topic = next;
            SePlay(kSeMenuCursor);
        }
        g_idle = 0;
        return;
    }
    if (press & kMenuConfirm) {
        Tutorial.listShown = 0;
        Tutorial.panelShown = 1;
        SePlay(kSeMenuDecide);
        g_page = -1;
        g_subtitles = 0;
        g_idle = 0;
        Speak(Topic().voice);
        FrontEndStep = 4;
        return;
    }
    if (press & kMenuBack) {
        Leave();
        return;
    }
    if (++g_idle >= kTutorialIdleFrames) {
        Speak(TutorialIdleVoices[g_idleVoice]);
        g_idleVoice = (g_idleVoice + 1) % kTutorialIdleVoices;
        g_idle = 0;
    }
}

void Reading(std::uint32_t press) {
    if (press & kMenuConfirm) {
        if (g_voiceStopPending) {
            if (g_voiceChannel >= 0) VoiceStop(g_voiceChannel);
            g_voiceStopPending = 0;
        }
        if (!NextPage()) BackToTopics();
        return;
    }
    if (press & kMenuSubtitles) {
        g_subtitles = !g_subtitles;
        return;
    }
    if (press & kMenuBack) BackToTopics();
}

// The page's text on the hint line while the subtitles are on.
void Subtitle() {
    if (!g_subtitles || g_page < 0) return;
    const TutorialTopic& topic = Topic();
    if (g_page >= topic.count) return;
    if (const char* text = MsgerStageMessage(topic.pages[g_page].text))
        MenuTextDrawOnce(text, kHintLine, 1.0f);
}

} // namespace

void TutorialEnter() {
    static const int kRows[] = {kRowTutorial};
    MsgerLoadStageMessages("mh0068");
    MenuRowsSwitch(kRows, 1, nullptr);
    BgmChange("advsng_5.adx");
    ScreenEffectActive(1);
    g_page = -1;
    g_subtitles = 0;
    g_idle = 0;
    g_voiceStopPending = 0;
}

int TutorialPageIndex() {
    return g_page;
}
int TutorialSubtitlesShown() {
    return g_subtitles;
}

int TutorialHandler() {
    const std::uint32_t press = MenuPress[0];
    switch (FrontEndStep) {
    case 0:
        Tutorial.header.active = 1;
        Tutorial.header.open = 1;
        Tutorial.guideShown = 1;
        Tutorial.listShown = 1;
        FrontEndStep = 1;
        break;
    case 1:
        if (Tutorial.header.busy) break;
        g_idle = 0;
        FrontEndStep = 2;
        break;
    case 2:
        Topics(press);
        break;
    case 3:
        Reading(press);
        Subtitle();
        break;
    case 4:
        if (Tutorial.header.busy) break;
        FrontEndStep = 3;
        g_page = -1;
        g_voiceStopPending = 1;
        break;
    case 5:
        if (press & kMenuBack) BackToTopics();
        break;
    case 6:
        if (Tutorial.header.busy) break;
        FrontEndStart();
        FrontEndMode = 1;
        MainMenuReopen(2);
        break;
    default:
        break;
    }
    return 0;
}
