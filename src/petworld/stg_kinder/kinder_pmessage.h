// The kindergarten's panel messages: a task that shows one text panel at a
// screen position, lit while a room's selection byte equals its value (the
// labels of the option windows).
#pragma once
#include <cstdint>

struct EfMsgText;
struct Task;

inline constexpr std::uint8_t kKinderPMsgLit = 1;     // lit by a selection byte
inline constexpr std::uint8_t kKinderPMsgCentred = 2; // centred on the position
inline constexpr std::uint8_t kKinderPMsgLiteral = 4; // the text is given, not an entry
inline constexpr std::uint8_t kKinderPMsgShrink = 8;  // shrunk to fit a width limit

// What a room asks for.
struct KinderPMessageDesc {
    std::uint8_t file = 0; // message slot of the entry
    std::uint8_t flags = 0;
    std::uint8_t lightValue = 0;
    std::uint32_t colour = 0xFFFFFFFFu; // ARGB
    std::uint32_t litColour = 0xFFFFFFFFu;
    std::int32_t entry = -1;
    const std::int8_t* selection = nullptr;
    float x = 0.0f, y = 0.0f;
    float depth = 1.0f;
    float scale = 1.0f;
    float widthLimit = 0.0f;
    const char* text = nullptr;
};

// The task's record (its fourth work area).
struct KinderPMessage {
    std::uint8_t lightValue;
    bool lighting; // follows a selection byte
    bool lit;
    const std::int8_t* selection;
    EfMsgText* panel;
    float x, y, depth, scale;
    float width, height; // drawn size: the panel's times the scale
    std::uint32_t colour, litColour;
};

// The scale and top-left corner a descriptor gives a panel w x h.
struct KinderPMessagePlace {
    float scale, x, y;
};
KinderPMessagePlace AL_KinderPMessagePlace(const KinderPMessageDesc& d, float w, float h);

// A child of `parent` (or a task of its own at level 2 without one); none
// when there is no text to show or no memory.
Task* AL_KinderPMessageCreate(Task* parent, const KinderPMessageDesc& d);
void AL_KinderPMessageExec(Task* task);
KinderPMessage* AL_KinderPMessageOf(Task* task);
// A panel as one quad from (x, y), its texture's size times the scales, in
// the given ARGB colour (the panel's own when null).
void AL_KinderPanelDraw(const EfMsgText* panel, const std::uint32_t* colour, float x, float y, float depth,
                        float xScale, float yScale);
