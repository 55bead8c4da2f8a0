// The colour kinds of the pet world's models: what a kind (0 to 68, carried
// by eggs, shop eggs and hats) or a creature record's colour fields make of a
// model while it is drawn (monotone, two-tone, shiny or jewel), the model's
// own texture found in its polygon chunks, and the angle keys of motions
// found and blended the short way round.
#pragma once
#include <cstddef>
#include <cstdint>

struct qzAngle3;
struct qzMotionKeyAng;

inline constexpr int kColorKinds = 69;
// Mode bits.
inline constexpr int kColorMonotone = 1;
inline constexpr int kColorTwoTextures = 2;
inline constexpr int kColorEnvMap = 4;
inline constexpr int kColorConstant = 8;
// The jewels' mode: it also ignores the model's texture chunks.
inline constexpr int kColorJewel = 12;
// The shine texture of "AL_BODY".
inline constexpr int kColorShineTexture = 34;
// A bind of the model's own texture.
inline constexpr int kColorOwnTexture = -1;

struct AL_ColorMode {
    bool on;
    int bits;
    std::uint32_t colour; // ARGB, when bit 8
    bool bodyList;        // "AL_BODY" made the current texture list
    int binds;            // textures bound before drawing, in order
    int texture[2];       // kColorOwnTexture or a number in the current list
};

// The colour table (13 rows, ARGB).
std::uint32_t AL_ColorTableRow(int row);
// The mode of a kind; false (nothing changes) for kinds past 68.
bool AL_ColorKindMode(int kind, AL_ColorMode* out);
// The mode from a creature record's colour fields: jewel 0-15, colour 0-13.
AL_ColorMode AL_ColorModeByRecord(int jewel, int colour, bool shiny, bool monotone);

// The texture id (low 13 bits) of the first texture chunk of a polygon chunk
// list of `bytes` bytes; 0 when the list ends, or runs out, first.
int AL_PolyChunksTexId(const std::uint8_t* chunks, std::size_t bytes);

struct AL_AngleKey {
    std::uint16_t frame;
    std::int16_t x, y, z;
};
// The lower key (the last whose frame is not above the truncated frame) and
// the upper one (the next, or the first after the last).
void AL_FindAngleKeys(const AL_AngleKey* keys, int count, float frame, int* lower, int* upper);
// The angles at `frame`, each turned the short way from the lower key.
void AL_AngleKeyInterpolate(const AL_AngleKey* keys, int count, float frame, int out[3]);
// The same over the motion library's angle keys (a 32-bit frame, each angle
// in a 32-bit word and read as its signed 16-bit value).
void AL_FindAngleKeys(const qzMotionKeyAng* keys, int count, float frame, int* lower, int* upper);
void AL_AngleKeyInterpolate(const qzMotionKeyAng* keys, int count, float frame, int out[3]);
// The angle-key callback: a motion context's rotation interpolator over the
// library's angle keys, each angle turned the short way and rounded.
void AL_AngleKeyCallback(const void* keys, std::uint32_t count, float frame, qzAngle3* out);
