// The game's side of the store services (what the store client and the
// leaderboards ask of the game) and the leaderboard screen's drawing.
#pragma once
#include <cstdint>
#include <vector>

class QXVLB;
struct QXVLBUpload;

// Gives the store client and the leaderboards what they need of the game.
void StoreHooksRegister();

// The best results of the live save record, one per board: the stage rows'
// best score and time (time only on the kart rows), the course and boss
// times with score 0.
void LeaderboardCollectUploads(QXVLBUpload* records);

// One sprite of the leaderboard screen on the 640x480 virtual screen: its
// picture (0 background, 1 font, 2 column texts, 3 messages) and its cell in
// 1/1024 of the picture's width and height.
struct LeaderboardSprite {
    int picture;
    float x, y, w, h;
    float s0, t0, s1, t1;
};
// The screen's sprites in drawing order.
void LeaderboardScreenLayout(const QXVLB& board, int language, std::vector<LeaderboardSprite>* out);
// The colour of every sprite of the screen at a fade value of 0 to 1: the
// value times 255 in all four bytes.
std::uint32_t LeaderboardSpriteColour(float fade);
// What the screen does to the menu's screen effect when it opens: the fade
// value to 0, the effect's pictures loaded afresh, the effect active.
void LeaderboardEffectStart();
