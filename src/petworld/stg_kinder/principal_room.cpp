// The principal's room task: the greeting and question, the topic list that
// scrolls over 28 entries five at a time, and the topic pages with their
// back, next and exit buttons.
#include "src/petworld/stg_kinder/principal_room.h"

#include "port/app_shell.h"
#include "port/console_pad.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/stg_kinder/item_icon_row.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"
#include "src/petworld/stg_kinder/kinder_camera.h"
#include "src/petworld/stg_kinder/kinder_draw.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_props.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"

namespace {

// Runs a room built from one message window, a two-way question, a scrolling list and a page.
// AL_PrincipalExec steps its state first, then runs the message window, then calls the handlers of
// the question, the list and the page. Each handler sleeps behind its own flag (answered,
// listClosed, pageDone): the state machine clears the flag to open that part and goes on when it
// finds the flag set again, one run later. The list and the page share row and top, whose sum is
// the topic, so turning pages also moves the list.
constexpr std::uint32_t kConfirm = 0x4;
// Two bits, 0x400 and 0x2; the tests here only ask whether the masked value is nonzero, so either
// bit cancels.
constexpr std::uint32_t kCancel = 0x402;

// Message numbers of the titles in rising order, so the gap to the next entry gives a topic's
// body: topic 0 has title 0 and body 1 to 3. Topic 20 breaks the rule (87 is followed by 140), and
// AL_TopicBodyEnd handles it separately.
constexpr std::int16_t kTitles[kTopics] = {0,  4,  8,  14, 17, 21, 30, 36,  38,  43,  46,  50,  53,  58,
                                           61, 64, 68, 72, 78, 84, 87, 140, 147, 154, 158, 163, 173, 182};
enum {
    kMsgListen = 183,
    kMsgLeave = 184,
    kMsgHintListen = 185,
    kMsgHintLeave = 186,
    kMsgGreeting = 187,
    kMsgGreetingMore = 188,
    kMsgPrompt = 189
};
// The closing entry has a title but no page, so paging stops one entry before it.
constexpr int kLastTopic = kTopicClosing - 1; // 26

const KinderMenuLayout kQuestion = {{328.0f, 112.0f, -13.0f, 0xFF61DD33u, 288.0f, 104.0f},
                                    0xFF00922Du,
                                    344.0f,
                                    128.0f,
                                    256.0f,
                                    32.0f,
                                    -12.0f,
                                    42.0f,
                                    0xFF4BAB27u,
                                    0xFF00922Du,
                                    472.0f,
                                    144.0f,
                                    -10.0f,
                                    254.0f};
const KinderMenuLayout kList = {{324.0f, 106.0f, -10.0f, 0xFF61DD33u, 300.0f, 250.0f},
                                0xFF00922Du,
                                340.0f,
                                121.0f,
                                268.0f,
                                32.0f,
                                -9.5f,
                                42.0f,
                                0xFF4BAB27u,
                                0xFF00922Du,
                                472.0f,
                                137.0f,
                                -10.0f,
                                264.0f};

// Rows go by language number. The accented letters are single bytes, and the German word is split
// into two literals because the C after the escape is itself a hex digit and would be read as part
// of it.
const char* const kButtonLabels[6][3] = {{"BACK", "NEXT", "EXIT"},
                                         {"BACK", "NEXT", "EXIT"},
                                         {"RETOUR", "SUIVANT", "SORTIE"},
                                         {"ATR\xC1S", "SIGUIENTE", "SALIR"},
                                         {"ZUR\xDC"
                                          "CK",
                                          "WEITER", "VERLASSEN"},
                                         {"INDIETRO", "AVANTI", "ESCI"}};

// A window that could not be made counts as idle, so the page's steps move on instead of waiting
// for it.
bool Idle(const AL_MsgWin* win) {
    return !win || win->queuedCount == 0;
}
void Say(AL_PrincipalWork* w, int n) {
    AL_KinderWinPut(&w->win, &w->file, n);
}
// ListOpen sets row to -1, but ListInput restores it in the same run, before this sum is read
// again.
int Topic(const AL_PrincipalWork* w) {
    return w->top + w->row;
}

void Hint(AL_PrincipalWork* w) {
    AL_KinderWinReset(&w->win);
    Say(w, w->cursor == 0 ? kMsgHintListen : kMsgHintLeave);
}

void MenuOpen(AL_PrincipalWork* w) {
    // Clearing the flag wakes MenuInput later in the same run; the cursor stays at -1 until then.
    w->answered = false;
    w->cursor = -1;
    const char* texts[2] = {AL_MsgFileText(&w->file, kMsgListen), AL_MsgFileText(&w->file, kMsgLeave)};
    AL_KinderMenuCreate(w->task, kQuestion, texts, 2, &w->cursor, 0, &w->menu);
}

void MenuInput(AL_PrincipalWork* w) {
    if (w->answered) return;
    const std::int8_t before = w->cursor;
    const KinderMenuResult r = AL_KinderMenuInput(&w->cursor, 2, kCancel);
    // On the first run after MenuOpen the old cursor is still -1, so a hint appears without a key
    // press; afterwards only a moved cursor brings a new one.
    if (before < 0 || w->cursor != before) Hint(w);
    if (r != kKinderMenuAnswered) return;
    w->answered = true;
    AL_KinderMenuDelete(&w->menu);
}

void TitleTexts(const AL_PrincipalWork* w, const char* texts[kTopicRows]) {
    for (int i = 0; i < kTopicRows; ++i)
        texts[i] = AL_MsgFileText(&w->file, AL_TopicTitle(w->top + i));
}

void ListOpen(AL_PrincipalWork* w) {
    // Keeps the row across the -1 that the menu is created with, so the list reopens where it was
    // left.
    w->savedRow = w->row;
    w->listClosed = false;
    w->row = -1;
    const char* texts[kTopicRows];
    TitleTexts(w, texts);
    AL_KinderMenuCreate(w->task, kList, texts, kTopicRows, &w->row, 0, &w->list);
}

void ListInput(AL_PrincipalWork* w) {
    if (w->listClosed) return;
    if (w->row < 0) w->row = w->savedRow;
    const std::uint32_t menu = AL_KinderMenuPress();
    const std::uint32_t pressed = AL_KinderPressed();
    bool scrolled = false;
    const int direction = (menu & kPadUp) ? -1 : (menu & kPadDown) ? 1 : 0;
    if (direction != 0 && AL_TopicListMove(&w->row, &w->top, direction, &scrolled)) SePlay(kKinderSeCursor);
    // The move comes first, so a confirm in the same run takes the newly reached row. Closing
    // leaves row and top alone, because state 5 reads the chosen topic from them.
    if (pressed & kConfirm) {
        w->listClosed = true;
        SePlay(kKinderSeConfirm);
    } else if (pressed & kCancel) {
        // A cancel can jump to the end of the list without closing it; comparing top tells whether
        // the visible titles changed and need new labels.
        const std::int8_t top = w->top;
        w->listClosed = AL_TopicListCancel(&w->row, &w->top);
        scrolled = scrolled || top != w->top;
        SePlay(kKinderSeCancel);
    }
    if (w->listClosed) {
        AL_KinderMenuDelete(&w->list);
    } else if (scrolled) {
        AL_KinderMenuDeleteLabels(&w->list);
        const char* texts[kTopicRows];
        TitleTexts(w, texts);
        AL_KinderMenuLabels(w->task, kList, texts, kTopicRows, &w->row, &w->list);
    }
}

void FreePageWindows(AL_PrincipalWork* w) {
    for (AL_MsgWin** win : {&w->title, &w->body}) {
        if (!*win) continue;
        // The pointer is cleared after the delete, so a second call, as from AL_PrincipalRelease
        // after PageEnd, finds nothing left to free.
        AL_MsgWinRelease(*win);
        KinderDelete(*win);
        *win = nullptr;
    }
}

void PageEnd(AL_PrincipalWork* w) {
    // Deletes the buttons but keeps their parent, which SetUp makes once and later pages use
    // again.
    if (w->buttonParent) TaskDeleteChildren(w->buttonParent);
    FreePageWindows(w);
}

AL_MsgWin* PageWindow(float x, float y, float width, float height) {
    AL_MsgWin* win = KinderNew<AL_MsgWin>();
    if (win) AL_KinderWinOpen(win, x, y, width, height, -1.0f);
    return win;
}

void PageButtons(AL_PrincipalWork* w, int topic) {
    const bool german = TextLanguage == 4;
    // The wider German buttons need the exit further left: 440 + 140 = 580 stays inside the page's
    // board, which ends at 600, while 470 + 140 = 610 would not.
    const float xs[3] = {165.0f, 290.0f, german ? 440.0f : 470.0f};
    const float width = TextLanguage <= 1 ? 88.0f : german ? 140.0f : 120.0f;
    const KinderSelection source = {0xFFF96D1Cu, &w->buttonCursor};
    for (int b = 0; b < 3; ++b) {
        if (!AL_TopicPageHasButton(topic, b)) continue;
        const KinderWindowRect r = {xs[b], 314.0f, -1.3f, 0u, width, 28.0f};
        AL_KinderLabelButtonCreate(w->buttonParent, b, r, &source, AL_TopicButtonLabel(TextLanguage, b));
    }
}

void PageBody(AL_PrincipalWork* w, int topic) {
    w->body = PageWindow(166.0f, 112.0f, 418.0f, 168.0f);
    if (!w->body) return;
    w->body->markColour = 0xFFC00000u;
    const int first = AL_TopicTitle(topic) + 1;
    AL_KinderWinPut(w->body, &w->file, first);
    for (int n = first + 1; n < AL_TopicBodyEnd(topic); ++n) {
        // Numbers without a text are skipped before the wait is queued, so the reader never has to
        // press a button for an empty page. For topic 0, message 1 is put at once, and messages 2
        // and 3 each follow a wait. No wait follows the last text, so the body then becomes idle
        // and TopicPage can hand over to the buttons.
        if (!AL_KinderMsgHas(&w->file, n)) continue;
        AL_MsgWinItem wait = {};
        wait.type = kMsgWinWaitArrow;
        wait.pressedMask = kConfirm;
        wait.heldMask = kCancel;
        AL_MsgWinQueue(w->body, wait);
        AL_KinderWinPut(w->body, &w->file, n);
    }
}

// Moves the list's selection one topic up or down, as the list's cursor does.
void Step(AL_PrincipalWork* w, int direction) {
    // Works on the list's own row and top, so when the page closes, the list opens on the topic
    // last read.
    bool scrolled = false;
    AL_TopicListMove(&w->row, &w->top, direction, &scrolled);
    w->savedRow = w->row;
}

void PageButtonsInput(AL_PrincipalWork* w, int topic) {
    const std::uint32_t menu = AL_KinderMenuPress();
    const std::uint32_t pressed = AL_KinderPressed();
    const int direction = (menu & kPadLeft) ? -1 : (menu & kPadRight) ? 1 : 0;
    if (direction != 0) {
        w->buttonCursor = static_cast<std::int8_t>(AL_TopicPageMove(topic, w->buttonCursor, direction));
        SePlay(kKinderSeCursor);
    }
    if (pressed & kConfirm) {
        if (w->buttonCursor == 0 && topic > 0) {
            Step(w, -1);
            // Step 4 makes the next run of TopicPage tear this page down; the run after that
            // builds the new topic's page from step 0.
            w->pageStep = 4;
        } else if (w->buttonCursor == 1 && topic < kLastTopic) {
            Step(w, 1);
            w->pageStep = 4;
        } else if (w->buttonCursor == 2) {
            w->pageDone = true;
        }
        SePlay(kKinderSeConfirm);
    } else if (pressed & kCancel) {
        // The first cancel moves to the exit and the second leaves. The cursor starts on the exit,
        // so one cancel is enough if it was not moved.
        if (w->buttonCursor != 2)
            w->buttonCursor = 2;
        else
            w->pageDone = true;
        SePlay(kKinderSeCancel);
    }
}

void TopicPage(AL_PrincipalWork* w) {
    if (w->pageDone) return;
    const int topic = Topic(w);
    switch (w->pageStep) {
    case 0:
        w->title = PageWindow(166.0f, 82.0f, 418.0f, 22.0f);
        if (w->title)
            if (const char* t = AL_MsgFileText(&w->file, AL_TopicTitle(topic)))
                AL_MsgWinPutStrEx(kMsgWinCentre | kMsgWinOneLine, w->title, t, TextLanguage == 0, 0.0f, 0.0f,
                                  0.8333f, 0.8333f);
        // -1 matches none of the buttons 0 to 2 while the text runs; step 2 puts the cursor on the
        // exit once the body is idle.
        w->buttonCursor = -1;
        PageButtons(w, topic);
        w->pageStep = 1;
        break;
    case 1:
        if (!Idle(w->title)) break;
        PageBody(w, topic);
        w->pageStep = 2;
        break;
    case 2:
        if (Idle(w->body)) {
            w->buttonCursor = 2;
            w->pageStep = 3;
        }
        break;
    case 3:
        PageButtonsInput(w, topic);
        break;
    default:
        PageEnd(w);
        w->pageStep = 0;
        return;
    }
    if (w->pageDone) {
        PageEnd(w);
        return;
    }
    for (AL_MsgWin* win : {w->title, w->body})
        if (win) AL_MsgWinExec(win);
}

void SetUp(Task* task, AL_PrincipalWork* w) {
    AL_ItemIconRowShown = 0;
    AL_KinderRoomStage("objLandTableKinderPr", 2.5f, 7.0f, 16.0f);
    AL_KinderBannerIndex = 0;
    // Here the FF byte stands last, while the menu layouts put it first: 0x00922DFF against
    // 0xFF00922D. Mind the order when copying colours.
    AL_KinderBannerColour = 0x00922DFFu;
    w->file = AL_MsgFileLoad("MsgAlKinderPr", TextLanguage);
    if (Task* prop = TaskCreateChild(kTaskEntity, AL_KinderProp2Exec, task); prop && prop->entity) {
        prop->entity->pos = {-13.9f, 7.6f, -20.0f};
        prop->entity->rot.y = 0x1111;
    }
    TaskCreateChild(kTaskEntity, AL_KinderProp1Exec, task);
    AL_KinderWinOpen(&w->win, 64.0f, 373.0f, 512.0f, 52.0f, -5.8f);
    // The three handlers already run at the end of this first pass, so answered, listClosed and
    // pageDone must start true, or they would work on menus and pages not yet made.
    w->answered = true;
    w->top = 0;
    w->savedRow = 0;
    w->listClosed = true;
    // An empty task that serves only as the buttons' parent, so PageEnd can delete them together
    // without touching the props.
    w->buttonParent = TaskCreateChild(0, nullptr, task);
    w->pageDone = true;
    w->state = 1;
}

} // namespace

int AL_TopicTitle(int topic) {
    return topic >= 0 && topic < kTopics ? kTitles[topic] : -1;
}

int AL_TopicBodyEnd(int topic) {
    // Its body is just messages 88 and 89; the usual rule would run on to 139. For the closing
    // entry the fallback gives 183, an empty range after title 182.
    if (topic == 20) return 90;
    return topic >= 0 && topic + 1 < kTopics ? kTitles[topic + 1] : AL_TopicTitle(topic) + 1;
}

bool AL_TopicListMove(std::int8_t* row, std::int8_t* top, int direction, bool* scrolled) {
    *scrolled = false;
    if (direction < 0) {
        if (*row > 0) {
            --*row;
            return true;
        }
        if (*top > 0) {
            --*top;
            *scrolled = true;
            return true;
        }
    } else if (direction > 0) {
        // The row moves until it reaches an edge, then the window of five scrolls under it: from
        // top 0, row 4, down gives top 1, row 4, which is topic 5. At top 23, row 4 (topic 27)
        // nothing moves.
        if (*row < kTopicRows - 1) {
            ++*row;
            return true;
        }
        if (*top < kTopicTopMax) {
            ++*top;
            *scrolled = true;
            return true;
        }
    }
    return false;
}

bool AL_TopicListCancel(std::int8_t* row, std::int8_t* top) {
    // Only a list already on topic 27 closes. From top 0, row 2, the first cancel gives top 23,
    // row 4, and the second returns true.
    if (*top < kTopicTopMax) {
        *top = kTopicTopMax;
        *row = kTopicRows - 1;
        return false;
    }
    if (*row < kTopicRows - 1) {
        *row = kTopicRows - 1;
        return false;
    }
    return true;
}

bool AL_TopicPageHasButton(int topic, int button) {
    switch (button) {
    case 0:
        return topic > 0;
    case 1:
        return topic < kLastTopic;
    default:
        return button == 2;
    }
}

int AL_TopicPageMove(int topic, int cursor, int direction) {
    if (direction < 0) {
        // The last topic has no next button, so the cursor jumps straight between 0 and 2. On
        // topic 0 the back button is missing, and the lowest stop is 1.
        if (topic == kLastTopic) return 0;
        const int lowest = topic == 0 ? 1 : 0;
        return cursor - 1 < lowest ? lowest : cursor - 1;
    }
    if (direction > 0) {
        if (topic == kLastTopic) return 2;
        return cursor + 1 > 2 ? 2 : cursor + 1;
    }
    return cursor;
}

const char* AL_TopicButtonLabel(int language, int button) {
    if (button < 0 || button > 2) return nullptr;
    if (language < 0 || language > 5) language = 0;
    return kButtonLabels[language][button];
}

void AL_PrincipalExec(AL_PrincipalWork* w) {
    switch (w->state) {
    case 0:
        SetUp(w->task, w);
        break;
    case 1:
        w->winActive = true;
        Say(w, kMsgGreeting);
        // The waits are queued with the texts, so state 2 finds the window idle only when both
        // greetings are through.
        AL_MsgWinWaitNext(&w->win);
        Say(w, kMsgGreetingMore);
        AL_MsgWinWaitNext(&w->win);
        w->state = 2;
        break;
    case 2:
        // The list's closing entry also leads back here, so the question is asked again without
        // the greeting.
        if (!Idle(&w->win)) break;
        MenuOpen(w);
        w->state = 3;
        break;
    case 3:
        if (!w->answered) break;
        if (w->cursor == 0) {
            AL_KinderWinReset(&w->win);
            Say(w, kMsgPrompt);
            w->state = 4;
        } else {
            w->state = 7;
        }
        break;
    case 4:
        if (!Idle(&w->win)) break;
        ListOpen(w);
        w->state = 5;
        break;
    case 5:
        if (!w->listClosed) break;
        if (Topic(w) == kTopicClosing) {
            w->state = 2;
        } else {
            w->pageDone = false;
            w->pageStep = 0;
            w->state = 6;
        }
        break;
    case 6:
        if (w->pageDone) w->state = 4;
        break;
    case 7:
        // Lets the last hint run out before the room change; state 8 has no case, so the request
        // is made once.
        if (!Idle(&w->win)) break;
        AL_KinderRequestRoom(1, 4);
        w->state = 8;
        break;
    default:
        break;
    }
    if (w->winActive) AL_MsgWinExec(&w->win);
    MenuInput(w);
    ListInput(w);
    TopicPage(w);
}

void AL_PrincipalDisp(Task* task) {
    const auto* w = static_cast<const AL_PrincipalWork*>(task->work4);
    if (!w) return;
    AL_KinderBannerDisp();
    if (w->winActive) {
        AL_KinderWinBand();
        AL_MsgWinDisp(&w->win);
    }
    if (w->pageDone) return;
    // Our page backdrop: a board behind the title and the body.
    AL_KinderDrawQuad(0xF6E8D8FFu, 150.0f, 600.0f, 70.0f, 350.0f, -0.9f);
    // The strip from 70 to 108 lies behind the title window (82 to 104); the body window starts
    // below it at 112.
    AL_KinderDrawQuad(0xF96D1CFFu, 150.0f, 600.0f, 70.0f, 108.0f, -0.95f);
    if (w->title) AL_MsgWinDisp(w->title);
    if (w->body) AL_MsgWinDisp(w->body);
}

void AL_PrincipalRelease(Task* task) {
    auto* w = static_cast<AL_PrincipalWork*>(task->work4);
    if (w) {
        // The room can end with a page still open. Windows go before the message file, so none
        // outlasts the file its texts came from.
        FreePageWindows(w);
        AL_MsgWinRelease(&w->win);
        AL_KinderRoomStageEnd();
        AL_MsgFileFree(&w->file);
    }
    KinderDelete(w);
    task->work4 = nullptr;
}

void AL_KinderPrincipalRoom(Task* task) {
    if (auto* w = AL_KinderRoomWork<AL_PrincipalWork>(task, AL_PrincipalRelease, nullptr, AL_PrincipalDisp))
        AL_PrincipalExec(w);
}
