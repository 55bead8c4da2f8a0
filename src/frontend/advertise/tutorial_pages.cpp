// The tutorial's fixed data: the five topics with their pages (each a line of
// the hint pet's message file "mh0068", a voice, the conditions on the
// progress block under which it is shown and the move picture it shows), the
// idle voices, and the rule that decides whether a page is shown.
#include "src/core/game_state.h"
#include "src/frontend/advertise/extras_menus.h"

namespace {

// A condition slot left empty.
constexpr std::int32_t kNoCondition = -1;

constexpr TutorialPage kBasics[] = {
    {0, 880, {-1, -1}, 0, 0},
    {1, 881, {-1, -1}, 0, 1},
    {2, 882, {-1, -1}, 0, 2},
    {3, 883, {-1, -1}, 0, 3},
};
// The speed characters' pages: the first for players who have none of their
// upgrades yet, then one page per upgrade found.
constexpr TutorialPage kSpeed[] = {
    {4, 884, {-2, -1}, 1, 0},
    {5, 885, {0, 15}, 1, 1},
    {6, 886, {1, 16}, 1, 2},
    {7, 887, {2, -1}, 1, 3},
};
// The treasure hunters' pages.
constexpr TutorialPage kHunters[] = {
    {8, 888, {-3, -1}, 2, 0},
    {9, 889, {11, 25}, 2, 1},
    {10, 890, {12, 26}, 2, 2},
};
// The walkers' pages.
constexpr TutorialPage kWalkers[] = {
    {11, 891, {-4, -1}, 3, 0},
    {12, 892, {6, 20}, 3, 1},
    {13, 893, {7, 21}, 3, 2},
};
// The garden's pages.
constexpr TutorialPage kGarden[] = {
    {14, 894, {-1, -1}, 4, 0},
    {15, 895, {-1, -1}, 4, 1},
};

template <std::size_t N> constexpr TutorialTopic Of(const TutorialPage (&pages)[N], std::int32_t voice) {
    return {pages, static_cast<std::int32_t>(N), voice};
}

constexpr int kGroupFirst[] = {0, 15};
constexpr int kGroupFirstEnd[] = {6, 20};
constexpr int kGroupSecond[] = {11, 25};
constexpr int kGroupSecondEnd[] = {15, 29};
constexpr int kGroupThird[] = {6, 20};
constexpr int kGroupThirdEnd[] = {10, 25};

// True when none of the flags of the group's two ranges is set.
bool GroupClear(const int* first, const int* end) {
    for (int r = 0; r < 2; ++r)
        for (int flag = first[r]; flag < end[r]; ++flag)
            if (ProgressBlock[flag]) return false;
    return true;
}

bool Holds(std::int32_t condition) {
    if (condition >= 0) return condition < kProgressBlockSize && ProgressBlock[condition] != 0;
    switch (condition) {
    case -2:
        return GroupClear(kGroupFirst, kGroupFirstEnd);
    case -3:
        return GroupClear(kGroupSecond, kGroupSecondEnd);
    case -4:
        return GroupClear(kGroupThird, kGroupThirdEnd);
    default:
        return false;
    }
}

} // namespace

const TutorialTopic TutorialTopics[kTutorialTopics] = {
    Of(kBasics, 872), Of(kSpeed, 865), Of(kHunters, 867), Of(kWalkers, 869), Of(kGarden, 871),
};
const TutorialTopic* TutorialTopicsInUse = TutorialTopics;

const std::int32_t TutorialIdleVoices[kTutorialIdleVoices] = {873, 874, 875, 876};

int TutorialPageShown(const TutorialPage& page) {
    bool conditioned = false;
    for (std::int32_t condition : page.condition) {
        if (condition == kNoCondition) continue;
        conditioned = true;
        if (Holds(condition)) return 1;
    }
    return conditioned ? 0 : 1;
}
