// The event movie as the stream error warning sees it: callbacks the event
// module installs while a movie plays (null otherwise). The warning owns the
// slot (stage/dvdwarn.h); the event module, above it, fills it.
#pragma once
#include "src/stage/dvdwarn.h"

#include <cstdint>

#include <cstddef>

// Set for the movie event 409 in story play: the movie plays on a plane.
extern std::uint8_t MovieOnPlane;
// Plays the movie file `name` full screen until it ends, is skipped (start),
// the device warning or a soft reset interrupts it, a quit message comes (it
// is posted again afterwards), or it cannot be opened.
void MoviePlayBlocking(const char* name);
// Deletes the texture movie and effect movie tasks when they run.
void MovieTasksStop();

struct qzTexList;
struct EventEffectBlock;
// Remembers entry `index` of `list` and its texture description, given back
// when the movie ends: 1 bound, 0 when the index is not in the list.
int MovieTextureBind(int index, qzTexList* list);
// A texture movie on entry `index` of the event's texture list: its frames
// stand in for that texture while it plays. Nothing while a movie task runs
// or when the movie cannot be opened.
void MovieTextureStart(const char* name, int index);
// An effect movie drawn at (x, y), 640 x 480, over the scene, as above.
void MovieEffectStart(const char* name, float x, float y, float depth, int type);
// Bit 0 a texture movie task runs, bit 1 an effect movie task.
int MovieTaskRunning();
// The common hooks' movie calls: pause (1) or resume (else); the status as
// MovieStatusMap reports it (4 without a player); stop.
void MovieHookPause(int pause);
int MovieHookStatus();
void MovieHookStop();
// The movie cues of the effect block that fire between the two frames.
void EventMovieCuesRun(const EventEffectBlock* block, float previous, float current);

// The path a movie name is opened from: "./resource/gd_PC/" + the name in
// lower case, a ".m1v" name ending in "sfd".
void MoviePath(const char* name, char* out, std::size_t size);
// Asks the current player to open `name`: 1 accepted, 0 refused, -1 no player.
int MovieOpen(const char* name, int width, int height);
// The status the common hooks report: 0 and 2 give 0, 1 gives 1, 3 and 5
// give 2, 4 gives 3, anything else 4.
int MovieStatusMap(int status);
// The player's status; -1 without a player.
int MoviePlayerStatus();
// A new current player and the movie record reset.
void MovieRecordReset();
// Opens and starts `name` on the current player: 1 playing, else 0.
int MovieStart(const char* name);
// The sound track a movie plays: 0 for "e0401_m.sfd", else 1 with a voice
// language other than 0 and 0 with it.
int MovieAudioTrack(const char* name);
// The quad depth of a movie's depth parameter: 0 above -1, else -1 / (p + 1).
float MovieQuadDepth(float depth);
// Draws the player's frame texture as one quad (texture coordinates 0 to 1)
// in `colour` (RGBA); nothing while the player has no frame.
void MovieFrameQuadDraw(float x, float y, float width, float height, float depth, std::uint32_t colour);
// Stops the current player and destroys it.
void MovieStop();
// The frames the blocking loop has drawn of its movie.
extern std::int32_t MovieBlockingFrames;
// Called after each frame of a blocking movie is drawn, before it is shown
// (null: nothing); unattended runs take their pictures there.
extern void (*MovieBlockingFrameDrawn)();
// The model over the movie event 409 ("kitsoPlain.prs" and its texture list
// "kitsoPlainTex"): load (1, or 0 logged when the file is missing or
// damaged; nothing is drawn then), draw posed and viewed at its frame
// counter (which then moves on by 0.5), release its textures.
int MovieModelLoad();
void MovieModelDraw();
void MovieModelRelease();
// The model's frame counter; -1 while no model is loaded.
float MovieModelFrame();
// Converts a model file of `size` bytes read into the event scene buffer: 1,
// or 0 (logged, no model) when it is too short or a header pointer leaves it.
int MovieModelConvert(std::size_t size);
struct qzObject;
struct qzMotion;
// The loaded model's tree and motion (null without a model).
const qzObject* MovieModelTree();
const qzMotion* MovieModelMotion();
// The closing movie of an event (events 28 and 208), played blocking.
void EventAfterMovie(int event);
