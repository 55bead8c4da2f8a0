// The animated nine-part window of the results, the boss-attack total and the
// mission messages: it opens from a 16-unit square at its centre in 10
// frames, and moves to new corners when given them.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

// The window's work: its state (4 opening, 5 open; 0 moving to new corners,
// 1 closing the rest), the frames of the state, the corners now (right,
// left, bottom, top), where they go and where they were.
struct ScoreWindowWork {
    std::int32_t state;
    std::int32_t frames;
    float current[4];
    float target[4];
    float previous[4];
    // The frame's pictures: corner, edge and fill of a texture list.
    qzTexList* list;
    std::int32_t firstPicture;
    float depth;
};
inline constexpr int kScoreWindowOpening = 4;
inline constexpr int kScoreWindowOpen = 5;
inline constexpr int kScoreWindowMoving = 0;
inline constexpr int kScoreWindowClosing = 1;

// A level-2 task "ScoreWindow" framed with the "RESULT" pictures (set by
// ScoreWindowPictures) at depth 0.9998, or 0.9 for a boss-total window.
Task* ScoreWindow(float right, float left, float bottom, float top, bool bossTotal = false);
// Any window task of the given level and name over the same work and opening.
Task* ScoreWindowCreate(int level, const char* name, float right, float left, float bottom, float top,
                        qzTexList* list, int firstPicture, float depth);
// The result pictures the score windows frame themselves with (null: none).
void ScoreWindowPictures(qzTexList* list);
// Gives a window new corners: it moves there, at most 10 units a frame.
void ScoreWindowMove(Task* window, float right, float left, float bottom, float top);
void ScoreWindowExec(Task* task);
void ScoreWindowDisplay(Task* task);
