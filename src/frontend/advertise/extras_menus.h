// The work blocks and fixed tables of three small front-end menus: the sound
// test (menu row 10), the boss attack menu (row 15) and the tutorial (row 16).
// Their flows (front-end modes 8, 12 and 13) write the requests and cursors
// here; the screens only animate and draw what they find.
#pragma once
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/advertise.h"

#include <cstdint>

// --- Sound test (row 10) ---

inline constexpr int kSoundTestCategories = 6;
inline constexpr int kSoundTestListSlots = 64;
inline constexpr int kSoundTestCategoryWindow = 6;
inline constexpr int kSoundTestTrackWindow = 5;

// One category's track list panel.
struct SoundTestList {
    std::int32_t shown;
    std::int32_t word;
    std::int32_t moving; // written by the screen
    std::int32_t word2;
    std::int8_t cursor; // the track under the cursor
    std::int8_t count;  // written by the list build
    std::int8_t pad[2];
};

struct SoundTestWork {
    MenuWorkHeader header;
    // Title band: brightness 1.0 when bright, 0.5 when only shown.
    std::int32_t titleShown, titleBright, titleMoving, titleWord;
    // The record disc rises while shown and spins faster while playing.
    std::int32_t discShown, discPlaying, discMoving, discWord;
    std::int32_t categoryShown, categoryWord, categoryMoving, categoryWord2;
    std::int8_t categoryCursor;
    std::int8_t categoryCount;
    std::int8_t pad[2];
    SoundTestList lists[kSoundTestCategories];
    // The hint line: message 48 over the categories, the track's caption
    // over a track list.
    std::int8_t messageShown;
    std::int8_t pad2[3];
};
extern SoundTestWork SoundTest;

struct SoundTestListMotion {
    float fade;
    std::int32_t top;
    std::int32_t cursorRow;
    MenuListView view;
};
struct SoundTestMotion {
    float titleFade;
    float discX, discY, discZ;
    std::int32_t discTilt, discTurn, discSpin; // 16-bit angle units
    float categoryFade;
    std::int32_t categoryTop;
    std::int32_t categoryRow;
    MenuListView categoryView;
    SoundTestListMotion lists[kSoundTestCategories];
};
extern SoundTestMotion SoundTestAnim;

// A row of the track master table: the music index (into MusicTrackNames),
// the track's name part when selected and otherwise, and its caption (a menu
// message). The table ends with a row whose music index is negative.
struct SoundTestTrack {
    std::int32_t music;
    std::int32_t selectedPart;
    std::int32_t otherPart;
    std::int32_t caption;
};
inline constexpr int kSoundTestTrackRows = 110;
extern const SoundTestTrack SoundTestTrackTable[kSoundTestTrackRows + 1];
// The music indices of each category, in the order the list shows them.
struct SoundTestCategory {
    const std::int16_t* music;
    std::int32_t count;
};
extern const SoundTestCategory SoundTestCategories[kSoundTestCategories];
// The first name part of the track rows in the screen's part table, and the
// number of parts the screen's part table holds.
inline constexpr int kSoundTestTrackPartBase = 30;
inline constexpr int kSoundTestPartCount = kSoundTestTrackPartBase + 2 * kSoundTestTrackRows;
// The hint line's message over the category list.
inline constexpr int kSoundTestHelpMessage = 48;
// Captions of the track rows: menu messages from this one on, one a row.
inline constexpr int kSoundTestCaptionBase = 500;

// The lists the build made: per category {selected part, other part} per
// entry and the master-table row of each entry; -1 in empty entries.
extern std::int32_t SoundTestListParts[kSoundTestCategories][kSoundTestListSlots * 2];
extern std::int32_t SoundTestListRows[kSoundTestCategories][kSoundTestListSlots];
// Rebuilds the track lists from the heard tracks and sets each category's count.
void SoundTestListBuild();
// The screen back to its start: the work cleared keeping `loaded`, the
// animation record from its initial values, six categories.
void SoundTestReset();
// The track row under the cursor of `category`; -1 when there is none.
int SoundTestRowAt(int category, int index);

// --- Boss attack menu (row 15) ---

inline constexpr int kBossAttackRuns = 3;
struct BossAttackWork {
    MenuWorkHeader header;
    std::int32_t cursor;            // 0 to 2
    std::uint8_t fromEmblemResults; // entered from the emblem results flow
    std::uint8_t noModule;          // the last run could not start: our hint line
    std::uint8_t locked;            // the last confirm met a run still locked: our hint line
    std::uint8_t pad;
};
extern BossAttackWork BossAttackMenu;
extern float BossAttackAlpha;
// 1 when run `run` (0 to 2) may be played: the boss unlock byte of its story.
int BossRunUnlocked(int run);
// 1 when run `run`'s first stage has a module this program holds.
int BossRunModuleBuilt(int run);
// Course record `course` (0 to 2) of the save record: its emblem byte and
// its three best times {minutes, seconds, hundredths} 12 bytes apart.
const std::uint8_t* BossCourseRecord(int course);
inline constexpr std::size_t kBossCourseTimes = 24;
inline constexpr std::size_t kBossCourseTimeStep = 12;
inline constexpr int kBossAttackMessage = 79;
// The menu message on the hint line: our line for a run that could not
// start or is still locked, else the menu's own line.
int BossAttackHintMessage();

// --- Tutorial (row 16) ---

inline constexpr int kTutorialTopics = 5;
inline constexpr int kTutorialMoveLists = 5;
struct TutorialWork {
    MenuWorkHeader header;
    std::int32_t guideShown, guideWord, guideMoving, guideWord2;
    std::int32_t guideMode; // 0 hover at home, 1 wander
    std::int32_t listShown, listWord, listMoving, listWord2;
    std::int32_t topicCursor;
    std::int32_t panelShown, panelWord, panelMoving, panelWord2;
    std::int32_t moveList;    // 0 to 4
    std::int32_t movePicture; // -1 none
    std::int32_t cameraTurn;  // run the camera motion forward
    std::uint8_t moveLoaded[kTutorialMoveLists];
    std::uint8_t pad[3];
};
extern TutorialWork Tutorial;

struct TutorialMotion {
    float guideFade, listFade, panelFade;
    float cameraFrame;
    float x, y, z;
    std::int32_t turn, tilt; // 16-bit angle units
    std::int32_t word[2];
    float vx, vy, vz;
    std::int32_t waypoint;
};
extern TutorialMotion TutorialAnim;
extern std::int32_t TutorialHover[3];
inline constexpr int kTutorialWaypoints = 13;
extern const float TutorialWaypoints[kTutorialWaypoints][3];
inline constexpr int kTutorialCameraFrames = 16;
// The picture-plane texture drawn when no move picture is chosen.
inline constexpr int kTutorialNoPicture = 13;
// The picture plane's texture number, written by the exec.
extern std::int32_t TutorialPictureTexture;

// A page of a topic: its text (a line of the hint pet's message file) and
// voice, up to two conditions, and the move picture it shows. A condition is
// a flag of the progress block, -1 for none, or a group code (-2, -3, -4)
// that holds while none of the group's flags is set.
struct TutorialPage {
    std::int32_t text;
    std::int32_t voice;
    std::int32_t condition[2];
    std::int32_t moveList;
    std::int32_t movePicture;
};
struct TutorialTopic {
    const TutorialPage* pages;
    std::int32_t count;
    std::int32_t voice; // played when the topic opens
};
extern const TutorialTopic TutorialTopics[kTutorialTopics];
// The topics the flow reads: TutorialTopics unless a test gives its own.
extern const TutorialTopic* TutorialTopicsInUse;
inline constexpr int kTutorialIdleVoices = 4;
extern const std::int32_t TutorialIdleVoices[kTutorialIdleVoices];
inline constexpr int kTutorialIdleFrames = 900;
inline constexpr int kTutorialLeaveVoice = 2339;
// 1 when the page's conditions let it be shown.
int TutorialPageShown(const TutorialPage& page);
// The voice clip the hint pet was last asked to speak; -1 none.
extern std::int32_t TutorialVoiceClip;
// The page being read (-1 before the first) and the subtitles switch.
int TutorialPageIndex();
int TutorialSubtitlesShown();

// --- Flows (front-end modes 8, 12 and 13) ---
int SoundTestHandler();
int BossAttackHandler();
int TutorialHandler();
// 1 while a sound-test track plays: the music layer leaves it alone.
extern std::uint8_t SoundTestMusicPlaying;
// The music layer's status as the sound test reads it (BgmGetStatus; 5 when
// the track has played to its end).
extern int (*SoundTestMusicStatus)();
// The menu press bit that turns the tutorial's subtitles on and off.
inline constexpr std::uint32_t kMenuSubtitles = 0x200;
