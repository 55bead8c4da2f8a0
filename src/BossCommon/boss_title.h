// The boss title card: the boss's name spelled out letter by letter when a
// fight begins, with an optional subtitle row that fades in; it grows and
// fades away when the boss closes it.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

// One entry of a title row.
struct BossTitleLetter {
    std::uint32_t id; // texture global id; kTitleGap, kTitleNextId, kTitleSameId are resolved on copy
    std::int16_t width, height;
    std::int16_t delay; // low byte: frames until the next letter is shown
    std::int16_t texWidth, texHeight;
};
inline constexpr std::uint32_t kTitleGap = 0;    // a gap of the entry's width
inline constexpr std::uint32_t kTitleNextId = 1; // the previous entry's id plus one
inline constexpr std::uint32_t kTitleSameId = 2; // the previous entry's id

// A boss's or battle's card.
struct BossTitleDesc {
    BossTitleLetter* letters; // required
    std::int16_t letterCount;
    std::int16_t spacing; // after each title letter, in pixels before scaling
    std::int16_t delay;   // one delay for every title letter when above 0 (flag bit 2 clear)
    std::int16_t unused;
    BossTitleLetter* subLetters; // or null
    std::int16_t subCount;
    std::uint16_t flags; // kTitleTimed, kTitleScaled, kTitleOwnDelays
    std::int16_t time;   // display frames with kTitleTimed
    qzTexList* texlist;  // null: no card
    float x, y;          // centre across, and the baseline between the rows, on 640 x 480
    float scale;
    std::uint32_t colour; // RGB in the low 24 bits
};
inline constexpr std::uint16_t kTitleTimed = 0x1;
inline constexpr std::uint16_t kTitleScaled = 0x2;
inline constexpr std::uint16_t kTitleOwnDelays = 0x4;

// The title task's state (its work 3; its work 4 is its copy of the description).
struct BossTitleWork {
    std::uint8_t shown;     // letters shown
    std::uint8_t countdown; // to the next letter
    std::uint16_t flags;    // kTitleHold, kTitleClosing
    std::uint16_t timeLeft; // 0: no limit
    const BossTitleLetter* current;
    std::int32_t sound;
    float nextX, nextY;
    float fade;
    float fadeStep;
};
inline constexpr std::uint16_t kTitleHold = 0x200;
inline constexpr std::uint16_t kTitleClosing = 0x400;

extern Task* CurrentBossTitle;
extern qzTexList* CurrentBossTitleTexlist;

// Null when a card is already up, the description has no texture list, or
// memory runs out.
Task* BossTitleCreate(Task* parent, const BossTitleDesc* desc);
void BossTitleExec(Task* task);
void BossTitleDestroy(Task* task);
BossTitleWork* BossTitleWorkOf(Task* title);
const BossTitleDesc* BossTitleDescOf(Task* title);
// 1 while a card is up and closing.
int BossTitleIsClosing();
// What a boss does to close the card early: fade from 1.0 by `step` a frame
// while the card grows.
void BossTitleClose(float step);

void BossTitleLettersCopy(BossTitleLetter* dest, const BossTitleLetter* src, int n, int delayOverride);
float BossTitleRowWidth(int n, const BossTitleLetter* row, int spacing, float scale);

Task* BossTitleLetterCreate(Task* title, const BossTitleLetter* letter, const BossTitleDesc* desc, int index,
                            float x, float y);
void BossTitleLetterExec(Task* task);
void BossTitleLetterDisplay(Task* task);
Task* BossTitleSubCreate(Task* title, const BossTitleDesc* desc, float x, float y);
void BossTitleSubExec(Task* task);
void BossTitleSubDisplay(Task* task);

// A letter task's state (its work 4).
struct BossTitleLetterWork {
    std::uint16_t index;
    const BossTitleLetter* letter;
    std::uint32_t colour; // ARGB
    float x, y;
    float scale;
    float right, bottom; // texture coordinates
};
// The subtitle row task's state (its work 4).
struct BossTitleSubWork {
    std::uint8_t count;
    std::uint16_t wait;
    const BossTitleLetter* glyphs;
    std::uint32_t colour; // RGB
    float x, y;
    float scale;
    float alpha;
};
