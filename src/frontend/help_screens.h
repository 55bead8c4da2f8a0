// The two PC help screens: the control map (one picture of the controls with
// a title line and a button-help line) and the how-to-play pages (up to 23
// full-screen pictures paged with left and right). The front end shows them in
// modes 21 and 23 over its own background (menu rows 22 and 24 hold their
// pictures); the pause menu opens them over the paused stage, where they load
// their own pictures and play the menu music on stream slot 1.
#pragma once
#include <cstdint>
#include <vector>

struct QXVTexBinding;

inline constexpr int kHowToPlayPages = 23;

// A screen's work block: shown (the fade rises toward 1), ready (1 in a frame
// in which the fade still moved) and the fade value 0.0 to 1.0.
struct HelpScreenWork {
    std::int32_t shown;
    std::int32_t ready;
    float fade;
};
extern HelpScreenWork ControlMapWork;
extern HelpScreenWork HowToPlayWork;

// The step word both screens share (0 to 3).
extern std::int32_t HelpScreenStep;
// Set while a help screen runs opened from a stage.
extern std::int32_t HelpScreenInStage;
// Set when the control map was asked to end (stage: the answer comes once the
// fade is out), and the stage's answer (1 done).
extern std::int32_t HelpScreenAnswer;

// The control map's pictures (each null when it could not be loaded) and its
// loaded switch.
struct ControlMapPictureSet {
    QXVTexBinding* map;
    QXVTexBinding* title;
    QXVTexBinding* titleLine; // languages 2 to 5 only
};
extern ControlMapPictureSet ControlMapPictures;
extern std::int32_t ControlMapLoaded;

// The how-to-play pages (null where a page could not be loaded), the loaded
// switch and the page shown.
extern QXVTexBinding* HowToPlayPictures[kHowToPlayPages];
extern std::int32_t HowToPlayLoaded;
extern std::int32_t HowToPlayPage;

// One quad of a help screen, as QXVDrawSprite2D takes it.
struct HelpSprite {
    QXVTexBinding* picture;
    float x, y, w, h, depth, s0, t0, s1, t1;
    std::uint32_t rgba;
};

// Control map: load the pictures of the current language and input way once
// (in a stage also the background), free them, start, end, and put the fog
// colour back that the start saved.
void ControlMapLoad();
void ControlMapFree();
void ControlMapStart();
void ControlMapEnd();
void ControlMapRestore();
// How-to-play pages: load the language's 23 pages once, free them, start, end.
void HowToPlayLoad();
void HowToPlayFree();
void HowToPlayStart();
void HowToPlayEnd();

// The last page the player can turn to: 22 in Japanese, 21 otherwise.
int HowToPlayLastPage();
// One frame of a screen's fade: 1/30 toward 1.0 while shown, else toward 0.0;
// ready is 1 while it moves.
void HelpScreenFadeStep(HelpScreenWork* work);
// The buttons the screens read this frame: player 1's newly pressed ones, and
// the second pad's with two players or a second player.
std::uint32_t HelpScreenPress();

// The step machines (steps 0 to 2 read `press`, step 3 waits for the fade).
// Each answers 1 when the screen, opened from a stage, is done; in the front
// end the last step returns to the main menu's help panel itself.
int ControlMapStepMachine(std::uint32_t press);
int HowToPlayStepMachine(std::uint32_t press);

// The quads of a frame (nothing while the fade is 0; a picture that failed to
// load is left out).
void ControlMapSprites(std::vector<HelpSprite>* out);
void HowToPlaySprites(std::vector<HelpSprite>* out);
