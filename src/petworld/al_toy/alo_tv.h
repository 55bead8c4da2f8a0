// The garden's television and cassette radio: creatures switch them on
// (attribute 175) and change the programme or track (attribute 177); each
// draws creatures near with an interest field, plays its tune over the garden
// music and switches itself off after a minute. One of each per garden.
#pragma once

struct Task;
struct EntityData;
struct qzVector;

// What a step asks of its object's exec.
inline constexpr unsigned kToyField = 0x1;     // the interest field
inline constexpr unsigned kToyMusicBack = 0x2; // the garden music restored

// --- Television: state (action), step (mode), frame (index), on-counter
// (counter), image (rotation x) ---
// State 0 off, 1-2 switching on, 3-4 switching off, 5-6 noise, 7-8 sports,
// 9-10 cartoon, 11-12 drama; an odd state shows its programme's first image.
inline constexpr int kTvOnFrames = 3600;
inline constexpr int kTvScreenOff = 15;
// The programme's first state for r = rand / 32768 at switch-on.
int AL_TVProgrammeFor(float r);
// One frame; *tune the tune to start (0 sports, 1 cartoon, 2 drama) or -1.
unsigned AL_TVStep(EntityData* e, bool power, bool change, int* tune);
Task* ALO_CreateTV(const qzVector* position);
void AL_TVExec(Task* task);
void AL_TVDisplay(Task* task);
void AL_TVDestructor(Task* task);
// The garden's television while it exists.
Task* AL_CurrentTV();
// A random spot for a viewer in front of the television: 1, or 0 (the point
// left as it was) when there is none.
int ALO_GetTVViewPoint(qzVector* out);

// --- Radio: state (action), on-counter (counter), pulse angle (rotation x) ---
// State 0 off, 1 choose a track, 2 switching off, 3 to 6 tracks 1 to 4.
// The first track state for r = rand / 32768.
int AL_RadioTrackFor(float r);
// One frame; *tune the track to start (0 to 3) or -1.
unsigned AL_RadicaseStep(EntityData* e, bool power, bool change, int* tune);
Task* ALO_CreateRadicase(const qzVector* position);
void AL_RadicaseExec(Task* task);
void AL_RadicaseDisplay(Task* task);
void AL_RadicaseDestructor(Task* task);
Task* AL_CurrentRadicase();
// A random spot for a listener behind the radio: 1, or 0 (the point left as
// it was) when there is no radio.
int AL_RadicaseListenPoint(qzVector* out);
