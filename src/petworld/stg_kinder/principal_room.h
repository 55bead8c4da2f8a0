// The kindergarten's principal's room (room 6): the greeting, the question
// whether to listen, the list of 27 lecture topics and a closing entry, and
// a topic's page read page by page, with buttons to the previous and the
// next topic. It changes nothing in the game; it only shows texts of
// "MsgAlKinderPr".
#pragma once
#include "src/petworld/stg_kinder/kinder_room_kit.h"
#include "src/petworld/text/al_msg_str.h"
#include "src/petworld/text/al_msg_win.h"

#include <cstdint>

struct Task;

inline constexpr int kTopics = 28; // 27 topics and the closing entry
inline constexpr int kTopicClosing = 27;
inline constexpr int kTopicRows = 5;
inline constexpr int kTopicTopMax = kTopics - kTopicRows; // 23

struct AL_PrincipalWork {
    std::int32_t state; // 0 to 8
    Task* task;
    AL_MsgFile file;
    bool winActive;
    AL_MsgWin win;
    // The question.
    bool answered;
    std::int8_t cursor; // 0 listen, 1 leave
    KinderMenuTasks menu;
    // The topic list.
    bool listClosed;
    std::int8_t row, top, savedRow;
    KinderMenuTasks list;
    // The topic's page.
    bool pageDone;
    std::int8_t pageStep;     // 0 to 4
    std::int8_t buttonCursor; // 0 back, 1 next, 2 exit
    AL_MsgWin* title;
    AL_MsgWin* body;
    Task* buttonParent;
};

// The message of a topic's title; its body runs from the title's next
// message up to the next topic's title (topic 20's up to 90).
int AL_TopicTitle(int topic);
int AL_TopicBodyEnd(int topic);
// The list's cursor: up and down move the row, and scroll at the list's
// ends; false when nothing moved (or scrolled: *scrolled).
bool AL_TopicListMove(std::int8_t* row, std::int8_t* top, int direction, bool* scrolled);
// A cancel in the list: to the closing entry first, then closed (true).
bool AL_TopicListCancel(std::int8_t* row, std::int8_t* top);
// The page's buttons: whether button b (0 back, 1 next, 2 exit) is there for
// a topic, and where left (-1) and right (+1) take the cursor.
bool AL_TopicPageHasButton(int topic, int button);
int AL_TopicPageMove(int topic, int cursor, int direction);
// The page buttons' labels in a language.
const char* AL_TopicButtonLabel(int language, int button);

void AL_PrincipalExec(AL_PrincipalWork* w);
void AL_PrincipalDisp(Task* task);
void AL_PrincipalRelease(Task* task);
