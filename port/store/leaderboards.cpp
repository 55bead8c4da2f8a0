// The store leaderboards: the once-a-run board look-up, the upload machine
// that posts the save's best results board by board, and the leaderboard
// screen's machine (requests, paging, filters, answers to the pads).
#include "port/console_pad.h"
#include "port/sound.h"
#include "port/leaderboard.h"
#include "port/store.h"
#include "port/store/local_store.h"

#include <algorithm>

using Magic::Store::LocalStore;

namespace {

// Runs three jobs against the store: finding board handles, posting results and filling the
// leaderboard screen. Each job has its own slot in calls_ (0 find, 1 download, 2 upload), and the
// watch callbacks move the work on when a reply comes. Board indices tie the parts together: this
// table, BoardHandles, Uploads and QXVLBIsTimeBoard share one order. Update steps the upload and
// ScreenUpdate the screen. Both must keep being called, because the screen waits for the upload
// machine to go idle before it asks for rows.
const char* const kBoardNames[QXVLB::kBoards] = {
    "LBBOARD_HERO1",  "LBBOARD_HERO2",  "LBBOARD_HERO3",        "LBBOARD_HERO4",
    "LBBOARD_HERO5",  "LBBOARD_HERO6",  "LBBOARD_HERO7",        "LBBOARD_HERO8",
    "LBBOARD_HERO9",  "LBBOARD_HERO10", "LBBOARD_HERO11",       "LBBOARD_HERO12",
    "LBBOARD_HERO13", "LBBOARD_HERO14", "LBBOARD_HERO15",       "LBBOARD_HERO16",
    "LBBOARD_DARK1",  "LBBOARD_DARK2",  "LBBOARD_DARK3",        "LBBOARD_DARK4",
    "LBBOARD_DARK5",  "LBBOARD_DARK6",  "LBBOARD_DARK7",        "LBBOARD_DARK8",
    "LBBOARD_DARK9",  "LBBOARD_DARK10", "LBBOARD_DARK11",       "LBBOARD_DARK12",
    "LBBOARD_DARK13", "LBBOARD_DARK14", "LBBOARD_FINAL",        "LBBOARD_KART_BEGIN",
    "LBBOARD_KART_STANDARD", "LBBOARD_KART_EXPERT", "LBBOARD_BOSS_ATTACK_HERO",
    "LBBOARD_BOSS_ATTACK_DARK", "LBBOARD_BOSS_ATTACK_ALL",
};

// Thirty minutes in hundredths: results this long or longer are not posted.
constexpr int kUploadTimeLimit = 180000;

// Upload machine states.
constexpr int kUpIdle = 0;
constexpr int kUpStart = 1;
constexpr int kUpPick = 2;
constexpr int kUpSend = 3;
[[maybe_unused]] constexpr int kUpNoHandle = 4;
constexpr int kUpNext = 5;
constexpr int kUpDone = 6;
// Entered after a request is sent and again when the reply reports failure; in both cases the next
// Update goes to idle.
constexpr int kUpSent = 7;

// Screen states.
constexpr int kScOpen = 0;
constexpr int kScStart = 1;
constexpr int kScWaitIdle = 2;
constexpr int kScRequestOwn = 3;
constexpr int kScWaitOwn = 4;
constexpr int kScRequestPage = 5;
constexpr int kScWaitPage = 6;
// This and kScEmpty must stay the highest values, since ScreenUpdate reads the pads from kScShown
// upwards.
constexpr int kScShown = 7;
constexpr int kScEmpty = 8;

// Sound effects of the screen.
constexpr int kSeMove = 0x8000;
constexpr int kSeDecide = 0x8001;
constexpr int kSeBack = 0x8009;
constexpr int kSeBuzzer = 0x800a;

// Stands in when no hooks are set, so g_hooks is never null, but each entry must still be tested
// before it is called.
constexpr QXVLBGameHooks kNoHooks = {};
const QXVLBGameHooks* g_hooks = &kNoHooks;
QXVLB* g_instance = nullptr;

template <typename F>
void Call(F* f) {
    if (f) f();
}

// Merges pad 2 into the same bits during two-player play, so either player can work the screen.
std::uint32_t Pressed() {
    std::uint32_t pressed = ConsolePads[0].pressed;
    const StoreGameHooks& game = StoreGameHooksGet();
    if (game.twoPlayer && game.twoPlayer()) pressed |= ConsolePads[1].pressed;
    return pressed;
}

bool MenuActive() { return g_hooks->menuActive && g_hooks->menuActive(); }

// False when no saveOwner hook is set, so nothing is posted for a save whose owner is unknown.
bool SaveIsOwn() {
    const StoreGameHooks& game = StoreGameHooksGet();
    return game.saveOwner && game.saveOwner() == StoreAccountNumber;
}

} // namespace

// Keeps the pointer, not a copy, so the caller's struct must outlive its use here.
void QXVLBGameHooksSet(const QXVLBGameHooks* hooks) { g_hooks = hooks ? hooks : &kNoHooks; }

const char* QXVLBBoardName(int index) { return index >= 0 && index < QXVLB::kBoards ? kBoardNames[index] : ""; }

// The numbers follow kBoardNames: 8 is LBBOARD_HERO9, 25 is LBBOARD_DARK10, and 31 to 36 are the
// kart and boss attack boards. Inserting a name earlier in that table would shift them.
bool QXVLBIsTimeBoard(int index) { return index == 8 || index == 25 || (index >= 31 && index <= 36); }

std::string QXVLBPictureName(int kind, int language) {
    static const char kLetters[] = "jefsgi";
    // A language outside 0 to 5 falls back to 'e'. Language 3 with kind 2 gives
    // leaderboard_text_s.png.
    const char letter = language >= 0 && language <= 5 ? kLetters[language] : 'e';
    switch (kind) {
    case 0:
        return "QXV\\leaderboards\\leaderboard_bg.png";
    case 1:
        return "QXV\\leaderboards\\leaderboard_font.png";
    case 2:
        return std::string("QXV\\leaderboards\\leaderboard_text_") + letter + ".png";
    default:
        return std::string("QXV\\leaderboards\\leaderboard_message_") + letter + ".png";
    }
}

QXVLB::QXVLB() {
    ScreenReset();
    FindNext();
}

QXVLB::~QXVLB() {
    if (picturesLoaded_ && g_hooks->releasePictures) g_hooks->releasePictures();
    picturesLoaded_ = false;
    // The callbacks capture this object, so no call may be left to answer after it is gone.
    for (std::uint64_t& call : calls_) {
        LocalStore::Get().Cancel(call);
        call = 0;
    }
}

// Asks for one board at a time; OnFound calls it again for the next. It does nothing while a
// look-up is running or when the list is finished, so ScreenUpdate can call it at each opening.
void QXVLB::FindNext() {
    if (FindBusy || FindIndex >= kBoards || BoardHandles[FindIndex] != 0) return;
    const bool time = QXVLBIsTimeBoard(FindIndex);
    LocalStore& store = LocalStore::Get();
    const std::uint64_t call = store.FindOrCreateLeaderboard(kBoardNames[FindIndex], time ? 1 : 2, time ? 3 : 1);
    // A call the store refused has nothing to wait for; the next connection retries.
    if (!call) return;
    store.Cancel(calls_[0]);
    calls_[0] = call;
    store.Watch(call, [this](const void* d, bool io) { OnFound(d, io); });
    FindBusy = 1;
}

void QXVLB::OnFound(const void* data, bool ioFailure) {
    calls_[0] = 0;
    // Must be cleared before FindNext below, which refuses to run while it is set.
    FindBusy = 0;
    const auto* r = static_cast<const Magic::Store::LeaderboardFoundResult*>(data);
    // FindIndex stays put on failure, so the next FindNext asks for the same board again.
    if (ioFailure || !r->found) return;
    // The handle is kept only if the store's name for the board matches. The index moves on either
    // way, so a mismatch leaves the handle 0 and Upload skips that board.
    if (LocalStore::Get().GetLeaderboardName(r->board) == kBoardNames[FindIndex]) BoardHandles[FindIndex] = r->board;
    ++FindIndex;
    if (FindIndex < kBoards) FindNext();
}

void QXVLB::UploadStart() {
    if (UploadState != kUpIdle) return;
    // Entries the hook does not fill keep a time of 0, which kUpPick skips.
    for (QXVLBUpload& u : Uploads) u = {};
    if (g_hooks->collectUploads) g_hooks->collectUploads(Uploads);
    UploadState = kUpStart;
    UploadIndex = 0;
}

void QXVLB::UploadForOwner() {
    if (SaveIsOwn()) UploadStart();
}

void QXVLB::Upload() {
    const int i = UploadIndex;
    if (i < 0 || i >= kBoards) {
        UploadState = kUpNext;
        return;
    }
    // Time boards rank the time itself. Score boards rank the score and carry the time as first
    // extra value, which ReadEntry reads back as details[0]. A score of 5000 with time 6000 sends
    // value 5000 and extras 6000, 5000.
    if (QXVLBIsTimeBoard(i)) {
        UploadValue = Uploads[i].time;
        UploadExtra[0] = Uploads[i].time;
        UploadExtra[1] = 0;
    } else {
        UploadValue = Uploads[i].score;
        UploadExtra[0] = Uploads[i].time;
        UploadExtra[1] = Uploads[i].score;
    }
    LocalStore& store = LocalStore::Get();
    const std::uint64_t call =
        BoardHandles[i] ? store.UploadLeaderboardScore(BoardHandles[i], 1, UploadValue, UploadExtra, 2) : 0;
    if (!call) {
        // A board that was never found cannot take the result: go on with the
        // next one rather than park the machine where later uploads are lost.
        UploadState = kUpNext;
        return;
    }
    store.Cancel(calls_[2]);
    calls_[2] = call;
    store.Watch(call, [this](const void* data, bool ioFailure) {
        calls_[2] = 0;
        const auto* r = static_cast<const Magic::Store::ScoreUploadedResult*>(data);
        // The machine is normally idle by the time the reply comes. Success wakes it at kUpNext
        // for the next board; failure ends the run.
        UploadState = ioFailure || !r->success ? kUpSent : kUpNext;
    });
    UploadState = kUpSent;
}

// Takes one step per call. A posted board goes through kUpPick, kUpSend, kUpSent and idle, then
// through kUpNext once its reply arrives.
void QXVLB::Update() {
    switch (UploadState) {
    case kUpStart:
        UploadState = kUpPick;
        break;
    case kUpPick:
        if (UploadIndex == kBoards) {
            UploadState = kUpDone;
        } else if (UploadIndex < 0 || UploadIndex > kBoards) {
            UploadState = kUpSend; // refused there
        } else if (Uploads[UploadIndex].time == 0 || Uploads[UploadIndex].time >= kUploadTimeLimit) {
            // Skips a board with no result or one at the limit: 179999 is still sent, 180000 is
            // not. Each skip uses up one call.
            ++UploadIndex;
        } else {
            UploadState = kUpSend;
        }
        break;
    case kUpSend:
        Upload();
        break;
    case kUpNext:
        if (UploadIndex >= kBoards) {
            UploadState = kUpDone;
        } else {
            ++UploadIndex;
            UploadState = kUpPick;
        }
        break;
    case kUpDone:
    case kUpSent:
        UploadState = kUpIdle;
        break;
    default: // idle, and the no-handle state nothing enters now
        break;
    }
}

void QXVLB::ClearRows() {
    for (Row& row : Rows) row = Row{};
}

void QXVLB::ScreenReset() {
    Board = 0;
    Filter = 0;
    FirstRank = 1;
    // ScreenState 0 is kScOpen, so the next ScreenUpdate opens the screen afresh. ScreenOpen 0
    // makes the download callbacks ignore late replies.
    ScreenState = LastRank = RowsOnPage = Cursor = TotalEntries = BlinkCounter = ScreenOpen = 0;
    OwnRank = -1;
    OwnName.clear();
    OwnTime = OwnScore = 0;
    ClearRows();
    // Loaded once and kept across resets until the destructor. If no hook is set yet, a later
    // reset tries again.
    if (!picturesLoaded_ && g_hooks->loadPictures) {
        g_hooks->loadPictures();
        picturesLoaded_ = true;
    }
}

namespace {

// A downloaded entry as a row: score boards carry the time as their first
// extra value; time boards rank the time itself.
void ReadEntry(std::uint64_t entries, int index, int board, QXVLB::Row* row) {
    Magic::Store::LeaderboardEntry e{};
    int details[2] = {};
    *row = QXVLB::Row{};
    // The row was cleared first, so a failed read leaves it at its defaults instead of showing an
    // old entry.
    if (!LocalStore::Get().GetDownloadedEntry(entries, index, &e, details, 2)) return;
    row->userId = e.userId;
    row->rank = e.globalRank;
    row->name = LocalStore::Get().PersonaName(e.userId);
    if (QXVLBIsTimeBoard(board)) {
        row->time = e.score;
        row->score = 0;
    } else {
        row->score = e.score;
        row->time = details[0];
    }
}

} // namespace

void QXVLB::OnOwnEntry(const void* data, bool ioFailure) {
    calls_[1] = 0;
    if (ioFailure || !ScreenOpen) return;
    const auto* r = static_cast<const Magic::Store::ScoresDownloadedResult*>(data);
    OwnRank = -1;
    OwnName.clear();
    OwnTime = OwnScore = 0;
    if (r->count > 0) {
        Row own;
        ReadEntry(r->entries, 0, Board, &own);
        OwnRank = own.rank;
        OwnName = own.name;
        OwnTime = own.time;
        OwnScore = own.score;
        ScreenState = kScRequestPage;
    } else {
        // Having no own entry leaves filter 2 without a page to centre on, while the other filters
        // can still show theirs.
        ScreenState = Filter == 2 ? kScEmpty : kScRequestPage;
    }
}

void QXVLB::OnPage(const void* data, bool ioFailure) {
    calls_[1] = 0;
    if (ioFailure || !ScreenOpen) return;
    const auto* r = static_cast<const Magic::Store::ScoresDownloadedResult*>(data);
    const int n = r->count;
    const bool friends = Filter == 1;
    // With the friends filter the reply is treated as the whole list and the page is cut from it
    // here. With 14 entries and FirstRank 11, four rows remain, read from entry 10 on, and
    // LastRank becomes 14. For the other filters the reply is already just the page.
    const int rows = std::min(friends ? n - FirstRank + 1 : n, kPageRows);
    TotalEntries = friends ? n : LocalStore::Get().GetLeaderboardEntryCount(r->board);
    if (rows <= 0 || TotalEntries <= 0) {
        ScreenState = kScEmpty;
        return;
    }
    ClearRows();
    RowsOnPage = rows;
    LastRank = FirstRank + rows - 1;
    // Paging up puts the cursor on the last row of a full page; a shorter page must pull it back.
    Cursor = std::min(Cursor, rows - 1);
    const int first = friends ? FirstRank - 1 : 0;
    for (int i = 0; i < rows; ++i) ReadEntry(r->entries, first + i, Board, &Rows[i]);
    ScreenState = kScShown;
}

void QXVLB::ReadInput() {
    const std::uint32_t pressed = Pressed();
    // Leaving comes first and returns at once. ScreenReset clears ScreenOpen, which is how
    // ScreenUpdate notices that the screen has closed.
    if (pressed & kPadB) {
        if (SaveIsOwn()) UploadStart();
        Call(g_hooks->effectStop);
        ScreenReset();
        StoreClientDevicesGet().sePlay(kSeBack);
        return;
    }
    if (pressed & kPadX) {
        Filter = (Filter + 1) % 3;
        ScreenState = kScRequestOwn;
        TotalEntries = 0;
        // Cursor 0 with FirstRank 1 is also what lets kScRequestPage jump to the player's own rank
        // under filter 2.
        Cursor = 0;
        FirstRank = 1;
        StoreClientDevicesGet().sePlay(kSeDecide);
    } else if (pressed & kPadUp) {
        if (--Cursor >= 0) {
            StoreClientDevicesGet().sePlay(kSeMove);
        } else if (FirstRank == 1) {
            Cursor = 0;
            StoreClientDevicesGet().sePlay(kSeBuzzer);
        } else {
            FirstRank = std::max(FirstRank - kPageRows, 1);
            // Besides landing next to the row just left, a cursor other than 0 keeps filter 2 from
            // jumping back to the own rank when page one is reached.
            Cursor = kPageRows - 1;
            ScreenState = kScRequestOwn;
            StoreClientDevicesGet().sePlay(kSeMove);
        }
    } else if (pressed & kPadDown) {
        if (++Cursor < RowsOnPage) {
            StoreClientDevicesGet().sePlay(kSeMove);
        } else if (LastRank < TotalEntries) {
            FirstRank += kPageRows;
            Cursor = 0;
            ScreenState = kScRequestOwn;
            StoreClientDevicesGet().sePlay(kSeMove);
        } else {
            --Cursor;
            StoreClientDevicesGet().sePlay(kSeBuzzer);
        }
    } else if (pressed & (kPadRight | kPadLeft)) {
        // Adding kBoards before subtracting keeps the left step from going negative: from board 0
        // it gives kBoards - 1.
        Board = pressed & kPadRight ? (Board + 1) % kBoards : (Board + kBoards - 1) % kBoards;
        ScreenState = kScRequestOwn;
        TotalEntries = 0;
        Cursor = 0;
        FirstRank = 1;
        StoreClientDevicesGet().sePlay(kSeMove);
    } else if ((pressed & kPadA) && ScreenState == kScShown) {
        if (Cursor >= 0 && Cursor < RowsOnPage) {
            LocalStore::Get().ActivateOverlayToUser("steamid", Rows[Cursor].userId);
            StoreClientDevicesGet().sePlay(kSeDecide);
        }
    }
}

// Returns 1 when the screen has ended, by logging off or by the B button, and 0 while it goes on.
int QXVLB::ScreenUpdate() {
    LocalStore& store = LocalStore::Get();
    if (!store.LoggedOn()) {
        Call(g_hooks->effectStop);
        ScreenReset();
        return 1;
    }
    Call(g_hooks->effectFade);
    if (MenuActive()) StoreClientDevicesGet().padRefresh();
    BlinkCounter = (BlinkCounter + 1) % 60;

    switch (ScreenState) {
    case kScOpen:
        ScreenReset();
        Call(g_hooks->effectStart);
        FindNext();
        // Set after ScreenReset, which zeroes both the state and ScreenOpen.
        ScreenState = kScStart;
        ScreenOpen = 1;
        break;
    case kScStart:
        if (MenuActive()) MusicPlay(1);
        // Cuts a running upload short: kUpDone falls to idle at the next Update, which kScWaitIdle
        // waits for.
        if (UploadState != kUpIdle) UploadState = kUpDone;
        ScreenState = kScWaitIdle;
        break;
    case kScWaitIdle:
        if (UploadState == kUpIdle && !FindBusy) ScreenState = kScRequestOwn;
        break;
    case kScRequestOwn:
        ClearRows();
        if (BoardHandles[Board]) {
            store.Cancel(calls_[1]);
            calls_[1] = store.DownloadLeaderboardEntries(BoardHandles[Board], 1, 0, 0);
            store.Watch(calls_[1], [this](const void* d, bool io) { OnOwnEntry(d, io); });
        }
        ScreenState = kScWaitOwn;
        break;
    case kScRequestPage:
        if (Filter == 2 && OwnRank == -1) {
            ScreenState = kScEmpty;
            break;
        }
        if (Filter == 2 && FirstRank == 1 && Cursor == 0) {
            // Finds the page of ten that holds the own rank. Rank 27 gives FirstRank 21 and Cursor
            // 6. Rank 30 has remainder 0 and needs its own branch, giving FirstRank 21 and Cursor
            // 9.
            const int r = OwnRank;
            if (r % 10 == 0) {
                Cursor = 9;
                FirstRank = r - 9;
            } else {
                Cursor = r % 10 - 1;
                FirstRank = r - r % 10 + 1;
            }
        }
        if (BoardHandles[Board]) {
            store.Cancel(calls_[1]);
            calls_[1] = store.DownloadLeaderboardEntries(BoardHandles[Board], Filter == 1 ? 2 : 0, FirstRank,
                                                         FirstRank + 9);
            store.Watch(calls_[1], [this](const void* d, bool io) { OnPage(d, io); });
        }
        ScreenState = kScWaitPage;
        break;
    default:
        break;
    }

    if (ScreenState >= kScShown) {
        // Compared with the value after ReadInput, this tells a close by the B button from a frame
        // that merely changed state.
        const int before = ScreenOpen;
        ReadInput();
        if (before && !ScreenOpen) return 1;
    }
    return 0;
}

QXVLB* QXVLB_GetInstance() {
    if (!g_instance) g_instance = new QXVLB;
    return g_instance;
}

void QXVLB_Destroy() {
    delete g_instance;
    g_instance = nullptr;
}
