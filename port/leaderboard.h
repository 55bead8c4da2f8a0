// The store leaderboards: the board look-up, the upload of the player's best
// results and the leaderboard screen's machine, opened from the front end and
// the pause menu. The screen is drawn by the game above (QXVLB::ScreenDraw).
#pragma once
#include <cstdint>
#include <string>

struct QXVLBUpload {
    int score;
    int time; // hundredths of a second
};

// What the screen needs from the game above, registered at start-up; any
// entry may be null.
struct QXVLBGameHooks {
    // The best results of the save record, one per board.
    void (*collectUploads)(QXVLBUpload* records);
    // The screen effect: started when the screen opens (fade value 0, effect
    // reloaded, active), faded each frame, switched off on leaving.
    void (*effectStart)();
    void (*effectFade)();
    void (*effectStop)();
    // The PC menu is up: pads are refreshed and the screen's music plays.
    bool (*menuActive)();
    // Loads the four pictures (first reset only).
    void (*loadPictures)();
    // Releases them (the object's destruction, once they were loaded).
    void (*releasePictures)();
};
void QXVLBGameHooksSet(const QXVLBGameHooks* hooks);

class QXVLB {
public:
    static constexpr int kBoards = 37;
    static constexpr int kPageRows = 10;

    struct Row {
        std::uint64_t userId;
        int rank;
        std::string name;
        int time;
        int score;
    };

    QXVLB();
    ~QXVLB();
    QXVLB(const QXVLB&) = delete;
    QXVLB& operator=(const QXVLB&) = delete;

    void FindNext();
    void UploadStart();
    // The same after testing that the save's owner is the store account.
    void UploadForOwner();
    // Once a frame: one step of the score uploads.
    void Update();
    // One frame of the open screen: 1 when it closes, else 0.
    int ScreenUpdate();
    void ScreenDraw();
    void ScreenReset();

    int FindIndex = 0;
    int FindBusy = 0;
    std::uint64_t BoardHandles[kBoards] = {};
    QXVLBUpload Uploads[kBoards] = {};
    int UploadValue = 0;
    int UploadExtra[2] = {};
    int UploadState = 0;
    int UploadIndex = 0;

    int ScreenState = 0;
    int Filter = 0; // 0 global, 1 friends, 2 around the player
    int Board = 0;
    int FirstRank = 1;
    int LastRank = 0;
    int RowsOnPage = 0;
    int Cursor = 0;
    int TotalEntries = 0;
    int BlinkCounter = 0;
    int ScreenOpen = 0;
    int OwnRank = -1;
    std::string OwnName;
    int OwnTime = 0;
    int OwnScore = 0;
    Row Rows[kPageRows] = {};

private:
    void Upload();
    void ClearRows();
    void OnFound(const void* data, bool ioFailure);
    void OnOwnEntry(const void* data, bool ioFailure);
    void OnPage(const void* data, bool ioFailure);
    void ReadInput();

    std::uint64_t calls_[3] = {}; // found, entries, uploaded
    bool picturesLoaded_ = false;
};
// Created on the first call.
QXVLB* QXVLB_GetInstance();
// Frees the object made by QXVLB_GetInstance, when there is one (at shutdown).
void QXVLB_Destroy();

// Board `index`'s store name and whether it ranks times (lowest first).
const char* QXVLBBoardName(int index);
bool QXVLBIsTimeBoard(int index);
// The screen's picture names: kind 0 background, 1 font, 2 column texts,
// 3 messages (the last two in the text language's letter).
std::string QXVLBPictureName(int kind, int language);
