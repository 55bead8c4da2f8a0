// Unattended runs: a script of buttons pressed on the first two pad ports at
// given frames and of frames whose picture is written to a PNG file
// ("--script"). Lines: "<frame> press <button>..." (A B X Y L R START UP DOWN
// LEFT RIGHT on the first port, the same names ending in 2 on the second:
// A2, START2, LEFT2 ...; held for that one frame), "<frame> hold <frames>
// <button>..." (held from that frame for that many), "<frame> stick <frames>
// <x> <y>" (the first port's left stick held at x, y from that frame for
// that many, each -128 to 127 as a pad reports it, y up; "stick2" for the
// second port) and "<frame> shot <file>"; '#' starts a comment. The
// directions also push the left stick, as the keyboard's arrows do, over a
// stick line's push on their own axis.
#pragma once
#include <cstdint>
#include <string>

// Reads the script; false (with a log line) when it cannot be read or a line
// is malformed. A new load replaces the old script, makes the run a scripted
// one and sets the scripted clock back to 0.
bool FrameScriptLoad(const char* path);
// Whether the run is a scripted one: a script was loaded and not cleared since.
bool FrameScriptActive();
// Parses script text; false on a malformed line (nothing kept then).
bool FrameScriptParse(const std::string& text);
// Forgets the script's lines and ends the scripted run.
void FrameScriptClear();
// The frame the main loop is running (set by it before each frame).
void FrameScriptFrameSet(long frame);
long FrameScriptFrame();
// Raw port bits the script holds on the first port this frame.
std::uint32_t FrameScriptButtons();
// Raw port bits the script holds on port `port` (0 or 1) this frame.
std::uint32_t FrameScriptButtonsOf(int port);
// The left stick position a stick line holds on port `port` (0 or 1) this
// frame: false, with x and y untouched, when none does.
bool FrameScriptStickOf(int port, int* x, int* y);
// The file this frame's picture goes to, or null.
const char* FrameScriptShot();
// Draws only the frames a picture is taken of and the `frames` - 1 frames
// before each ("--draw-before-shots N"): in every other frame of the scripted
// run the game runs and sends its draws as ever, but the OpenGL devices fill
// no pixels. 0, as at the start, draws every frame. Each frame the game
// draws whole again, so a picture is the same as when every frame is drawn.
// Nobody watches such a run, and the program holds it to no frame rate.
void FrameScriptDrawBeforeShotsSet(long frames);
long FrameScriptDrawBeforeShots();
// With a count of frames set above, a script with no picture to come fills
// no pixels either, where by default it fills every frame (a reader of the
// pixels outside the script's pictures then still finds them drawn). For
// runs whose only readers are their pictures.
void FrameScriptFillNoneWithoutPicturesSet(bool none);

// The scripted run's clock: one frame period (1000/60 ms) per tick, from 0 at
// the load. The main loop ticks it once a frame and a loop that stands in for
// the main loop's frames (the blocking movie) once for each of its frames.
// While a script runs, the game's timer and the movie clock read it instead
// of the wall clock, so whatever the game times in milliseconds (an event's
// closing wait, a movie's length) lasts the same number of frames in every
// build and at any machine speed, and the same script meets the same moments.
void FrameScriptClockTick();
double FrameScriptClockMs();
