// The emerald hunt's manager "SearchEmeraldsGameManager": the candidate lists
// the piece objects fill, the three choosers, the proximity beeps and voices,
// taking a piece, the decision of the hunt and the hint texts.
//
// The lists are bounded (an append past a list's capacity is refused), a
// chooser never picks from an empty list, and only slots that hold a piece
// count among the pieces remaining, so a stage with too few hiding places
// still ends its hunt; one with none at all ends it before play begins, and
// that is logged as the data fault it is.
#include "src/figure/brawlkin/emerald_hunt.h"

#include "engine/Base/Log.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/input_way.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/figure/characters.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/player/character_hooks.h"
#include "src/player/player.h"
#include "src/player/restart.h"
#include "src/player/stage_hooks.h"
#include "src/text/ef_message.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdio>
#include <string>

// The one running hunt. EmeraldHuntCreate sets it and EmeraldHuntDestroy clears it; the piece and
// hint operations below test it, so they may be called when there is no hunt.
EmeraldHuntWork* EmeraldHunt;
const EmeraldHintEntry* EmeraldHintTable;
const EmeraldCandidate* EmeraldCandidateTable;
std::int32_t EmeraldCandidateTableCount = -1;
MessageTable* EmeraldHintMessages;
std::int32_t EmeraldHintMessageCount;
void (*PieceSpawnHook)(const qzVector* position, int kind, int key);
void (*PieceSignHook)(int player, int variant);

namespace {

constexpr const char* kSource = "emerald_hunt";
constexpr std::uint32_t kFramesMax = 0x7FFFFFFFu;

// kFirst feeds piece 1, kSecond piece 2 and kThird piece 3. kShared joins the draws for pieces 1
// and 2, and in the two-player choice all four lists feed piece 3.
enum ListIndex { kFirst = 0, kSecond = 1, kThird = 2, kShared = 3 };

// A round runs from kWaitPlacement through kReady, kHunt and kDecided to kResetAll, and from there
// back to kWaitPlacement. The numeric order matters: EmeraldHuntAddCandidate accepts places while
// the state lies between kWaitPlacement and kChoose.
enum HuntState : std::uint8_t {
    kSetUp = 0,
    kWaitPlacement = 1,
    kReady = 2,
    kChoose = 3,
    kHunt = 4,
    kDecided = 5,
    kResetAll = 6,
    kResetKeepTaken = 7,
};

constexpr int kSoundNearBeep = 0x1009;
constexpr int kSoundPieceTaken = 0x1008;

bool IsPlayer(int n) { return n == 0 || n == 1; }

// The -1 for an absent player matches no kind, so HunterVoice then also gives -1 and Say stays
// silent.
int PhysicsKindOf(int player) {
    return player >= 0 && player < 8 && PlayerWorks[player] ? PlayerWorks[player]->physicsKind : -1;
}

// The voice of the treasure hunter (kind 4) or the bat (kind 5); -1 otherwise.
int HunterVoice(int player, int hunter, int bat) {
    const int kind = PhysicsKindOf(player);
    return kind == 4 ? hunter : kind == 5 ? bat : -1;
}
void Say(int voice) {
    if (voice >= 0) VoicePlay(2, voice);
}

// A length that counts as 0 below a squared length of 0.025.
float LengthCut(const qzVector& v) {
    const float sq = v.x * v.x + v.y * v.y + v.z * v.z;
    // The cut is at a length of about 0.158. Places nearer than that all measure 0, and ChooseFar
    // then separates them by their order in the pool.
    return sq < 0.025f ? 0.0f : std::sqrt(sq);
}
qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

float Distance(const qzVector& a, const qzVector& b) { return qzVecDistance(&a, &b); }

void Append(EmeraldHuntWork* w, int list, int kind, int key, const qzVector& position) {
    // A list whose allocation failed stays null, and its places are dropped.
    if (!w->lists[list]) return;
    if (w->counts[list] >= kEmeraldListCapacity[list]) {
        std::fprintf(stderr, "emerald hunt: list %d is full (%d places); place %d/%d left out\n", list,
                     kEmeraldListCapacity[list], kind, key);
        return;
    }
    // The key is kept in eight bits, so it must lie in 0 to 255 for later comparisons with the
    // caller's int to match.
    w->lists[list][w->counts[list]++] = {static_cast<std::int8_t>(kind), static_cast<std::uint8_t>(key), position};
}

// The last entry moves into the removed one's place.
void Remove(EmeraldHuntWork* w, int list, int index) {
    // The list must not be empty. Because the order changes, a loop that removes at an index has
    // to look at the same index again.
    const int last = --w->counts[list];
    w->lists[list][index] = w->lists[list][last];
}

void FreeSlots(EmeraldHuntWork* w, bool keepTaken) {
    for (EmeraldCandidate& slot : w->pieces) {
        // A taken slot keeps its key too, which by then holds the taker's number.
        if (keepTaken && slot.kind == kEmeraldSlotTaken) continue;
        slot.kind = kEmeraldSlotFree;
        slot.key = 0;
    }
}

// --- Choosing ---

// Several lists taken as one, in the given order.
struct Pool {
    EmeraldHuntWork* w;
    int lists[kEmeraldLists];
    int listCount;

    int Size() const {
        int n = 0;
        for (int i = 0; i < listCount; ++i) n += w->counts[lists[i]];
        return n;
    }
    // With counts 3 and 2, i = 4 passes the first list, becomes 1 and gives the second entry of
    // the second list.
    EmeraldCandidate& At(int i) const {
        for (int l = 0; l < listCount; ++l) {
            const int c = w->counts[lists[l]];
            if (i < c) return w->lists[lists[l]][i];
            i -= c;
        }
        return w->lists[lists[listCount - 1]][0]; // not reached: i < Size()
    }
};

void AdvanceRandom() {
    if (DemoMode) return;
    // Discards 0 to 1023 random numbers according to the current frame, so the choice depends on
    // when the hunt begins. Demo mode skips this, which keeps its draws independent of
    // FrameCounter.
    for (std::uint32_t i = FrameCounter & 1023u; i > 0; --i) platform::crt::Rand();
}

using platform::crt::Rand01;

// After a reset that keeps taken pieces, this test stops the choosers from overwriting a piece
// already won.
bool SlotTaken(const EmeraldHuntWork* w, int slot) { return w->pieces[slot].kind == kEmeraldSlotTaken; }

bool NoPieceChosen(const EmeraldHuntWork* w) {
    for (const EmeraldCandidate& slot : w->pieces)
        if (slot.kind != kEmeraldSlotFree) return false;
    return true;
}

// The entry is copied, so the caller may remove it from its list afterwards. This count is what
// ends the hunt when it falls to 0.
void Fill(EmeraldHuntWork* w, int slot, const EmeraldCandidate& c) {
    w->pieces[slot] = c;
    ++w->piecesRemaining;
}

// Piece 1 from the first list followed by the shared list; an entry of the
// shared list is removed, one of the first list too when asked.
void ChooseFirst(EmeraldHuntWork* w, bool removeFromFirst) {
    if (SlotTaken(w, 0)) return;
    const int first = w->counts[kFirst], shared = w->counts[kShared];
    const int n = first + shared;
    if (n == 0) return;
    // With 3 first and 2 shared places, a draw of 0.7 gives 3.5, cut to 3: past the first list, so
    // it is entry 0 of the shared one.
    int i = static_cast<int>(Rand01() * static_cast<float>(n));
    if (i < first) {
        Fill(w, 0, w->lists[kFirst][i]);
        if (removeFromFirst) Remove(w, kFirst, i);
        return;
    }
    i -= first;
    if (i >= shared) i = 0;
    Fill(w, 0, w->lists[kShared][i]);
    // ChooseSecond draws from the shared list as well and could otherwise pick the same place
    // again.
    Remove(w, kShared, i);
}

// The pool entry whose rank by `measure` is drawn from the farther half:
// rank = the others nearer, and of equal values the later ranks higher.
template <typename Measure>
int ChooseFar(const Pool& pool, Measure measure) {
    const int n = pool.Size();
    if (n == 0) return -1;
    const float fn = static_cast<float>(n);
    // For n = 4, a draw of 0 gives 4, which is lowered to 3; 0.5 gives 3 and 0.9 gives 2.2, cut to
    // 2. Ranks 2 and 3 are thus the possible results, the two farthest places.
    int k = static_cast<int>(fn - Rand01() * fn * 0.5f);
    if (k >= n) k = n - 1;
    for (int j = 0; j < n; ++j) {
        const float mj = measure(pool.At(j));
        int rank = 0;
        for (int m = 0; m < n; ++m) {
            if (m == j) continue;
            const float mm = measure(pool.At(m));
            // Breaking ties by index gives the entries distinct ranks from 0 to n - 1, so one of
            // them has rank k even when several distances are equal.
            if (mm < mj || (mm == mj && m < j)) ++rank;
        }
        if (rank == k) return j;
    }
    return -1;
}

// Returns the index in the combined pool, not in a single list, or -1 when slot 1 is already taken
// or there is no place to draw from. It must run after ChooseFirst, because distances are measured
// from piece 1.
int ChooseSecond(EmeraldHuntWork* w) {
    if (SlotTaken(w, 1)) return -1;
    const qzVector p1 = w->pieces[0].position;
    const Pool pool = {w, {kSecond, kShared}, 2};
    const int j = ChooseFar(pool, [&](const EmeraldCandidate& c) { return LengthCut(Sub(c.position, p1)); });
    if (j >= 0) Fill(w, 1, pool.At(j));
    return j;
}

void ChooseThird(EmeraldHuntWork* w, const Pool& pool) {
    if (SlotTaken(w, 2)) return;
    const qzVector p1 = w->pieces[0].position;
    const qzVector p2 = w->pieces[1].position;
    const int j = ChooseFar(pool, [&](const EmeraldCandidate& c) {
        // The length of the cross product is twice the area of the triangle formed with pieces 1
        // and 2, so places in line with both score 0. With pieces at (0,0,0) and (10,0,0), a place
        // at (5,0,8) scores 80.
        qzVector a = Sub(c.position, p2), b = Sub(c.position, p1), cross;
        qzVecCross(&a, &b, &cross);
        return LengthCut(cross);
    });
    if (j >= 0) Fill(w, 2, pool.At(j));
}

// --- Hints ---

const EmeraldHintEntry* HintRow(int kind, int key) {
    if (!EmeraldHintTable) return nullptr;
    // The table has no count: a row of kind -1 must end it, or the search runs past its end.
    for (const EmeraldHintEntry* row = EmeraldHintTable; row->kind != -1; ++row)
        if (row->kind == kind && row->key == key) return row;
    return nullptr;
}

// Message n of the hint file; null for a number outside the file's table.
const char* HintMessage(int n) {
    if (!EmeraldHintMessages || n < 0 || n >= EmeraldHintMessageCount) return nullptr;
    return EmeraldHintMessages[n].get();
}

// --- Frame ---

void Beep(float d) {
    const std::uint32_t f = FrameCounter;
    // The intervals divide one another, so beeps of a farther band fall on the beat of the nearer
    // ones. At a distance of 250 the beep comes every 32 frames; beyond 500 there is none.
    const bool due = d <= 100.0f ? (f % 16) == 0 : d <= 300.0f ? (f % 32) == 0 : d <= 500.0f ? (f % 64) == 0 : false;
    if (due) SePlay(kSoundNearBeep);
}

// A limit belongs to the nearer band, as in Beep: exactly 300 gives level 2 and exactly 100 gives
// level 3.
std::uint8_t ProximityLevel(float d) { return d > 500.0f ? 0 : d > 300.0f ? 1 : d > 100.0f ? 2 : 3; }

void Proximity(EmeraldHuntWork* w) {
    const int sought = EmeraldHuntSoughtSlot(w);
    if (sought < 0) return;
    const qzVector& piece = w->pieces[sought].position;
    if (!TwoPlayerMode) {
        if (!PlayerEntities[0]) return;
        const float d = Distance(PlayerEntities[0]->pos, piece);
        Beep(d);
        // The voice speaks once per approach target: the flag stays set until a piece is taken or
        // the hunt is reset.
        if (d <= 100.0f && !w->nearVoice) {
            Say(HunterVoice(0, 0x506, 0x507));
            w->nearVoice = 1;
        }
        return;
    }
    if (!PlayerEntities[0] || !PlayerEntities[1]) return;
    float d[2];
    for (int n = 0; n < 2; ++n) {
        d[n] = Distance(PlayerEntities[n]->pos, piece);
        // Here nearVoice holds one bit for each player, so one player's line does not silence the
        // other's.
        if (d[n] < 100.0f && !(w->nearVoice & (1u << n))) {
            Say(HunterVoice(n, 0x506, 0x507));
            w->nearVoice |= static_cast<std::uint8_t>(1u << n);
        }
        w->proximity[n] = ProximityLevel(d[n]);
    }
    // The ancient-tribe girl has no radar band of her own.
    if (PhysicsKindOf(0) == 15 && d[0] > 300.0f) d[0] = d[1];
    // Taking over the partner's distance drops hers from the minimum below. At 450 with the
    // partner at 600, both become 600 and there is no beep. The proximity levels were stored
    // before this and keep the real distances.
    if (PhysicsKindOf(1) == 15 && d[1] > 300.0f) d[1] = d[0];
    Beep(d[0] < d[1] ? d[0] : d[1]);
}

bool Decided(const EmeraldHuntWork* w) {
    if (TwoPlayerMode) {
        // Option 1 hides a single piece, so one is enough; otherwise two of the three decide. If
        // neither player gets that far, the hunt ends when no piece remains.
        const int need = TwoPlayerOption == 1 ? 1 : 2;
        if (EmeraldHuntTakenBy(w, 0) >= need || EmeraldHuntTakenBy(w, 1) >= need) return true;
    }
    return w->piecesRemaining <= 0;
}

int Winner(const EmeraldHuntWork* w) {
    if (!TwoPlayerMode) return 0;
    // EmeraldHuntChooseOne fills slot 0 alone, so that slot tells who won.
    if (TwoPlayerOption == 1) return w->pieces[0].kind == kEmeraldSlotTaken && w->pieces[0].key == 1 ? 1 : 0;
    return EmeraldHuntTakenBy(w, 1) >= 2 ? 1 : 0;
}

void Choose(EmeraldHuntWork* w) {
    // In mission 4 the pieces were put straight into their slots by EmeraldHuntAddCandidate, so
    // they are counted instead of drawn. Kinds from 0 up are pieces still to be found.
    if (MissionNumber == 4) {
        w->piecesRemaining = 0;
        for (const EmeraldCandidate& slot : w->pieces)
            if (slot.kind >= 0) ++w->piecesRemaining;
        return;
    }
    if (!TwoPlayerMode || TwoPlayerOption > 2)
        EmeraldHuntChoose1P(w);
    else if (TwoPlayerOption == 1)
        EmeraldHuntChooseOne(w);
    else
        EmeraldHuntChoose2P(w);
}

bool PlayRunning() { return StageState == kStagePlay && !MiniEventStarted && !StageOver && !StageEnded; }

} // namespace

// --- Choosers ---

void EmeraldHuntChoose1P(EmeraldHuntWork* w) {
    AdvanceRandom();
    // The order is fixed: piece 2 is measured from piece 1, and piece 3 from both. The first list
    // can keep its entry because nothing draws from it again in this mode.
    ChooseFirst(w, false);
    ChooseSecond(w);
    ChooseThird(w, Pool{w, {kThird}, 1});
}

void EmeraldHuntChoose2P(EmeraldHuntWork* w) {
    AdvanceRandom();
    // Piece 3 draws from all the lists here, so the places of pieces 1 and 2 must leave them
    // first.
    ChooseFirst(w, true);
    if (ChooseSecond(w) >= 0) {
        // Copied by value because Remove overwrites list entries during the loop. Each entry with
        // the same kind and key goes, not just the one drawn.
        const EmeraldCandidate chosen = w->pieces[1];
        for (int list : {kSecond, kShared})
            for (int i = 0; i < w->counts[list];) {
                // After a removal i stays put, since the former last entry now sits there and has
                // not been compared.
                const EmeraldCandidate& c = w->lists[list][i];
                if (c.kind == chosen.kind && c.key == chosen.key)
                    Remove(w, list, i);
                else
                    ++i;
            }
    }
    ChooseThird(w, Pool{w, {kThird, kSecond, kFirst, kShared}, 4});
}

void EmeraldHuntChooseOne(EmeraldHuntWork* w) {
    AdvanceRandom();
    if (SlotTaken(w, 0)) return;
    const Pool pool = {w, {kFirst, kSecond, kThird, kShared}, 4};
    const int n = pool.Size();
    if (n == 0) return;
    int i = static_cast<int>(Rand01() * static_cast<float>(n));
    // With counts 2, 3, 1 and 4 and a draw of 0.5, i starts at 5, falls to 3 and then 0, and
    // selects the first entry of the third list.
    for (int list : {kFirst, kSecond, kThird}) {
        if (i < w->counts[list]) {
            Fill(w, 0, w->lists[list][i]);
            if (list != kFirst) Remove(w, list, i);
            return;
        }
        i -= w->counts[list];
    }
    if (i >= w->counts[kShared]) i = 0;
    Fill(w, 0, w->lists[kShared][i]);
    Remove(w, kShared, i);
}

// Once a slot is taken, its key no longer names the place but the player who took it; hence the
// test on kind.
int EmeraldHuntTakenBy(const EmeraldHuntWork* w, int player) {
    int n = 0;
    for (const EmeraldCandidate& slot : w->pieces)
        if (slot.kind == kEmeraldSlotTaken && slot.key == player) ++n;
    return n;
}

// The lowest unfound slot is the one that beeps and hints refer to, although pieces may be taken
// in any order.
int EmeraldHuntSoughtSlot(const EmeraldHuntWork* w) {
    for (int i = 0; i < kEmeraldSlots; ++i)
        if (w->pieces[i].kind >= 0) return i;
    return -1;
}

int EmeraldHuntTechniqueBonus(int hintLevel, std::uint32_t frames) {
    static const int kBonus[4][4] = {
        {2000, 1000, 1000, 200}, {1500, 800, 800, 100}, {600, 600, 500, 0}, {400, 400, 300, 0}};
    const int level = hintLevel < 0 ? 0 : hintLevel > 3 ? 3 : hintLevel;
    // The limits are inclusive: 3600 frames still count as band 0. Hint level 1 after 5000 frames
    // gives row 1, band 1, so 800 points.
    const int band = frames <= 3600 ? 0 : frames <= 10800 ? 1 : frames <= 18000 ? 2 : 3;
    return kBonus[level][band];
}

// --- Manager ---

void EmeraldHuntCreate() {
    const int stage = StageNumber;
    if (stage > 60 || stage == 33 || stage == 37 || stage == 38) return;
    // The test on EmeraldHunt keeps a second manager from starting beside the first.
    if (MissionNumber == 1 || MissionNumber == 2 || EmeraldHunt) return;
    Task* task = TaskCreate(1, SearchEmeraldsGameManager, "SearchEmeraldsGameManager");
    if (!task) return;
    auto* w = static_cast<EmeraldHuntWork*>(MemCallocTagged(1, sizeof(EmeraldHuntWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return;
    }
    task->work4 = w;
    EmeraldHunt = w;
    const char* list = stage == 8 ? "BGAMETEXSH"
                       : (!TwoPlayerMode && (stage == 25 || stage == 26)) ? "BGAMETEXDZ"
                                                                          : "BGAMETEX";
    w->texList = TexlistCreate(list);
    task->destructor = EmeraldHuntDestroy;
    task->displayLast = EmeraldRadarDisplay;
}

void EmeraldHuntDestroy(Task* task) {
    auto* w = static_cast<EmeraldHuntWork*>(task->work4);
    if (!w) return;
    // Cleared before the lists are freed, so the piece operations find no hunt rather than freed
    // lists.
    if (EmeraldHunt == w) EmeraldHunt = nullptr;
    for (EmeraldCandidate*& list : w->lists) {
        if (list) MemFreeTagged(list, kSource, __LINE__);
        list = nullptr;
    }
    TexlistRelease(w->texList);
    w->texList = nullptr;
}

void SearchEmeraldsGameManager(Task* task) {
    auto* w = static_cast<EmeraldHuntWork*>(task->work4);
    if (!w) return;
    // A reset asked for before the pieces are settled is discarded, not held back, because both
    // flags are cleared below in either case. When both are set, the full reset wins.
    const bool settled = w->state != kSetUp && w->state != kWaitPlacement;
    if (w->fullReset && settled)
        w->state = kResetAll;
    else if (w->keepTakenReset && settled && MissionNumber != 4)
        w->state = kResetKeepTaken;
    w->fullReset = 0;
    w->keepTakenReset = 0;

    switch (w->state) {
    case kSetUp:
        for (int l = 0; l < kEmeraldLists; ++l) {
            // Allocated just when missing. Later rounds go back to kWaitPlacement instead of here
            // and reuse the lists with their counts at 0.
            if (!w->lists[l])
                w->lists[l] = static_cast<EmeraldCandidate*>(
                    MemCallocTagged(kEmeraldListCapacity[l], sizeof(EmeraldCandidate), kSource, __LINE__));
            w->counts[l] = 0;
        }
        FreeSlots(w, false);
        w->frames = 0;
        w->state = kWaitPlacement;
        break;
    case kWaitPlacement:
        // Choosing has to wait for the first pass over the set objects; a place reported after the
        // choice is refused.
        if (SetObjectFirstPassDone()) w->state = kReady;
        break;
    case kReady:
    case kChoose:
        Choose(w);
        // Stage data that hides no piece decides the hunt at once: the stage
        // is cleared before its play begins.
        if (NoPieceChosen(w))
            Magic::Base::Log(Magic::Base::kLogError, "hunt",
                             "stage %d placed no hiding place for the hunt's pieces: the hunt is over at once",
                             static_cast<int>(StageNumber));
        w->state = kHunt;
        break;
    case kHunt:
        if (Decided(w)) {
            w->state = kDecided;
            break;
        }
        if (PlayRunning()) Proximity(w);
        break;
    case kDecided:
        // The state moves on at once, so the hook is called one time per decision.
        if (StageClearHook) StageClearHook(Winner(w));
        w->state = kResetAll;
        break;
    case kResetAll:
    case kResetKeepTaken:
        // The old result stays in the slots until the stage is again before or in play.
        if ((StageState == kStagePrePlay || StageState == kStagePlay) && !StageOver && !StageEnded) {
            // The places are gathered afresh each round. The remaining count also restarts at 0,
            // as Fill adds just the newly chosen pieces and taken slots are skipped.
            for (std::int32_t& c : w->counts) c = 0;
            w->piecesRemaining = 0;
            w->hintLevel = 0;
            w->nearVoice = 0;
            FreeSlots(w, w->state == kResetKeepTaken);
            w->state = kWaitPlacement;
        }
        break;
    default:
        break;
    }
    // The counter stops at its maximum instead of wrapping, which would put a very slow find back
    // into the best bonus band.
    if (w->frames != kFramesMax) ++w->frames;
}

// --- Operations of the piece objects and hint boxes ---

void EmeraldHuntAddCandidate(int kind, int key, const qzVector* position) {
    EmeraldHuntWork* w = EmeraldHunt;
    if (!w || w->state < kWaitPlacement || w->state > kChoose || !position) return;
    if (TwoPlayerMode && TwoPlayerOption != 1) {
        const char* text = EmeraldHuntHintText(kind, key);
        // For the two-player hunts of several pieces, a place whose hint text fails this test is
        // left out; a place with no hint text is kept.
        if (text && !EfMsgHeaderHasD(text)) return;
    }
    switch (kind) {
    case 0: case 2: case 5: Append(w, kSecond, kind, key, *position); break;
    case 1: case 3: Append(w, kFirst, kind, key, *position); break;
    case 4: Append(w, kThird, kind, key, *position); break;
    case 6:
        if (TwoPlayerMode) Append(w, kThird, kind, key, *position);
        break;
    case 7:
    case 8: {
        if (kind == 8 && TwoPlayerMode) break;
        const std::uint32_t bits = PlayerWorks[0] ? PlayerWorks[0]->upgradeBits : 0;
        // Either of the two bits in the mask is enough to unlock the place. Without a player 0 the
        // bits read as 0 and it stays locked.
        const bool locked = !TwoPlayerMode && (StageNumber == 5 || StageNumber == 26) && !(bits & 0x2000400u);
        if (!locked) Append(w, kThird, kind, key, *position);
        break;
    }
    case 9:
        // For this kind the key is the slot number itself. A second report for a filled slot is
        // ignored, so the remaining count stays right.
        if (MissionNumber == 4 && key >= 0 && key <= 2 && w->pieces[key].kind == kEmeraldSlotFree) {
            w->pieces[key] = {9, static_cast<std::uint8_t>(key), *position};
            ++w->piecesRemaining;
        }
        break;
    case 10: Append(w, kShared, kind, key, *position); break;
    default: break;
    }
}

// Returns the slot number plus 1, so 1 to 3; 0 when the piece is not in the hunt, and 4 when no
// hunt runs. A given position replaces the stored one, so beeps follow a piece that moves.
int EmeraldHuntFindPiece(int kind, int key, const qzVector* position) {
    EmeraldHuntWork* w = EmeraldHunt;
    if (!w) return 4;
    // Free and taken slots are marked in the same field as kinds, so a negative kind must not
    // reach the comparison.
    if (kind < 0) return 0;
    for (int i = 0; i < kEmeraldSlots; ++i) {
        EmeraldCandidate& slot = w->pieces[i];
        if (slot.kind != kind || slot.key != key) continue;
        if (position) slot.position = *position;
        return i + 1;
    }
    return 0;
}

void EmeraldHuntPieceTaken(int kind, int key, int taker, const qzVector* position) {
    EmeraldHuntWork* w = EmeraldHunt;
    if (!w || kind < 0) return;
    int slot = -1;
    for (int i = 0; i < kEmeraldSlots && slot < 0; ++i)
        if (w->pieces[i].kind == kind && w->pieces[i].key == key) slot = i;
    if (slot < 0) return;
    EmeraldCandidate& piece = w->pieces[slot];
    // With no player as taker the piece is spawned again, and its slot still counts as unfound.
    if (!IsPlayer(taker)) {
        if (PieceSpawnHook) PieceSpawnHook(position ? position : &piece.position, kind, key);
        return;
    }
    // Read before the slot is marked taken; afterwards the search would give the next piece, and
    // the hint level below would be handled wrongly.
    const int sought = EmeraldHuntSoughtSlot(w);
    --w->piecesRemaining;
    piece.kind = kEmeraldSlotTaken;
    piece.key = static_cast<std::uint8_t>(taker);

    if (PieceSignHook) {
        static const int kVariants[kEmeraldSlots] = {2, 0, 1};
        const bool ownSigns = StageNumber == 8 || (!TwoPlayerMode && (StageNumber == 25 || StageNumber == 26));
        PieceSignHook(taker, ownSigns ? kVariants[slot] : 0);
    }
    EmeraldGottenIconCreate(slot, taker);
    SePlay(kSoundPieceTaken);

    // Both counts already include this piece. The XOR turns player 0 into 1 and 1 into 0.
    const int mine = EmeraldHuntTakenBy(w, taker), theirs = EmeraldHuntTakenBy(w, taker ^ 1);
    if (!TwoPlayerMode) {
        if (mine == 1) Say(HunterVoice(taker, 0x4F2, 0x4F3));
        if (mine == 2) Say(HunterVoice(taker, 0x4F4, 0x4F5));
    } else if (TwoPlayerOption != 1 && mine == 1) {
        if (theirs == 0) Say(HunterVoice(taker, 0x4EE, 0x4EF));
        if (theirs == 1) Say(HunterVoice(taker, 0x4F0, 0x4F1));
    }

    ScoreAdd(500); // doubled while player 1 is invincible
    // Must come before the resets below, since the bonus depends on the hints used and on the
    // frames since the last find. A bonus of 0 is not shown.
    if (const int bonus = EmeraldHuntTechniqueBonus(w->hintLevel, w->frames)) DispTechniqueScore(bonus);

    w->frames = 0;
    // Hints belong to the sought piece, so finding another one out of order keeps the level
    // reached.
    if (slot == sought) w->hintLevel = 0;
    w->nearVoice = 0;
    // Outside mission 3, a find moves the taker's restart point to the position the start hook
    // supplies.
    if (MissionNumber != 3) {
        qzVector start{};
        qzAngle3 rotation{};
        if (PlayerStartPositionGetHook) PlayerStartPositionGetHook(taker, &start, &rotation);
        RestartPointSet(&start, &rotation, taker, 0);
    }
}

const EmeraldHuntPiece* EmeraldHuntPieces() {
    // Callers share this static array, and the next call overwrites it, so the result is a
    // momentary view. A key is a player number just where the taken flag is set.
    static EmeraldHuntPiece view[kEmeraldHuntPieces];
    if (!EmeraldHunt) return nullptr;
    for (int i = 0; i < kEmeraldHuntPieces; ++i) {
        const EmeraldCandidate& slot = EmeraldHunt->pieces[i];
        view[i] = {static_cast<std::uint8_t>(slot.kind == kEmeraldSlotTaken), slot.key};
    }
    return view;
}

namespace {
// The player layer reads the pieces for the two-player lag levels; it may not
// include the figures.
const bool g_piecesHookSet = [] {
    // Runs during static initialization; the bool exists so that the assignment happens without a
    // call from elsewhere.
    EmeraldHuntPiecesHook = EmeraldHuntPieces;
    return true;
}();
} // namespace

// --- Hints ---

const char* EmeraldHuntHintText(int kind, int key) {
    if (!EmeraldHunt) return nullptr;
    const EmeraldHintEntry* row = HintRow(kind, key);
    // Reads the first message without raising the hint level, so looking up a text costs no bonus.
    return row ? HintMessage(row->message[0]) : nullptr;
}

const char* EmeraldHuntNextHint() {
    EmeraldHuntWork* w = EmeraldHunt;
    if (!w || !EmeraldHintTable || !EmeraldHintMessages) return nullptr;
    const int sought = EmeraldHuntSoughtSlot(w);
    if (sought < 0) return nullptr;
    const EmeraldHintEntry* row = HintRow(w->pieces[sought].kind, w->pieces[sought].key);
    if (!row) return nullptr;
    // The first call gives message 0 and the third message 2; further calls repeat message 2. Each
    // step also lowers the row used for the bonus. The early returns above leave the level
    // unchanged.
    if (w->hintLevel < 3) ++w->hintLevel;
    return HintMessage(row->message[w->hintLevel - 1]);
}

bool EmeraldHuntHintLevelHigh() { return EmeraldHunt && EmeraldHunt->hintLevel >= 2; }

MessageTable* HintMessageLoad(const char* name) {
    const std::string path =
        std::string(InputWay[0] ? "Message/" : "MessageK/") + name + MessageLanguageLetter() + ".prs";
    std::int32_t count = 0;
    MessageTable* table = MessageTableRelocate(path.c_str(), &count);
    // On failure the previous table and count stay in force. On success both are replaced
    // together, because HintMessage checks its index against the count.
    if (!table) return nullptr;
    EmeraldHintMessages = table;
    EmeraldHintMessageCount = count;
    return table;
}
