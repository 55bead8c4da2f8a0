// Player model and motion archives as the console stores them (high byte
// first, pointers as offsets from the start of the archive): a table of
// 8-byte entries ended by id -1, then the data. The placeholder character is
// a small jointed figure of cubes (hips, torso, head, two legs) with a few
// motions that swing its legs and bob its body.
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

// Nodes of the figure, in tree order: hips (root), torso (child of the hips),
// head (child of the torso), left leg and right leg (siblings of the torso);
// then lone nodes of the archive that are no part of the figure: a grey cube
// for the props that hang on a character's archive (weapons, shots, blasts),
// a small orange cube for flames and a large pale cube for shells around the
// body (the super forms' jet and boost flames and their aura).
inline constexpr int kFigureNodes = 5;
enum FigureNode {
    kFigureHips,
    kFigureTorso,
    kFigureHead,
    kFigureLeftLeg,
    kFigureRightLeg,
    kFigureProp,
    kFigureFlame,
    kFigureShell,
    // The super forms' boost flame and aura shell: as the flame and the
    // shell, their first material followed by a texture number (of the
    // forms' effect list) that the frame animations in the second phase's
    // module data step.
    kFigureFramedFlame,
    kFigureFramedShell
};
// The effect-list pictures the framed flame and shell start at, and how many
// frames each animation steps through.
inline constexpr int kFramedFlamePicture = 15;
inline constexpr int kFramedFlameFrames = 3;
inline constexpr int kFramedShellPicture = 18;
inline constexpr int kFramedShellFrames = 2;

// The figure's one colour (ARGB), drawn unlit: pure magenta, which nothing
// else in the demo data uses, so that a picture shows where the playable
// character is (tools/testing/figure_pixels.h counts it).
inline constexpr std::uint32_t kFigureColour = 0xFFFF00FFu;

// An entry of a model archive: its id and the figure node it points at
// (-1: no data, offset 0).
struct ModelArchiveEntry {
    std::int32_t id;
    int node;
};
// One figure tree serves every entry; a node reached twice is shared.
Bytes PlayerModelArchive(const std::vector<ModelArchiveEntry>& entries);

// A placeholder motion of the figure: `frames` frames, the legs swinging by
// `swing` angle units and the hips bobbing by `bob` units at mid-motion.
struct FigureMotion {
    std::int32_t frames;
    std::int32_t swing;
    float bob;
};
// An entry of a motion archive: its id, its node count and the motion it
// points at (-1: no data, offset 0).
struct MotionArchiveEntry {
    std::int16_t id;
    std::int16_t nodes;
    int motion;
};
// A camera motion: one node whose position keys run from `from` to `to`
// over `frames` frames (the camera's place about the point it is played at).
struct CameraMotionKeys {
    std::int32_t frames;
    float from[3];
    float to[3];
};
// The entries' motion numbers count the figure motions first, then the
// camera motions.
Bytes PlayerMotionArchive(const std::vector<MotionArchiveEntry>& entries, const std::vector<FigureMotion>& motions,
                          const std::vector<CameraMotionKeys>& cameras = {});

// The lead hero's motions by name.
inline constexpr std::int16_t kFigureMotionStand = 0;
inline constexpr std::int16_t kFigureMotionWalk = 1;
inline constexpr std::int16_t kFigureMotionJump = 3;
inline constexpr std::int16_t kFigureMotionRun = 6;
inline constexpr std::int16_t kFigureMotionFall = 18;
inline constexpr std::int16_t kFigureMotionSpinCharge = 11;
inline constexpr std::int16_t kFigureMotionBall = 30;
inline constexpr std::int16_t kFigureMotionHoming = 100;
inline constexpr std::int16_t kFigureMotionGrind = 104;
inline constexpr std::int16_t kFigureMotionGrindBack = 108;
// The common motions' ids.
inline constexpr std::int16_t kCommonMotionFirst = 250;

// The lead hero's files ("VEXONMDL.PRS", "VEXONMTN.PRS", its texture-name
// list "VEXONTEX"), the common motions ("PLCOMMTN.PRS") and the two runners'
// alternate looks of two-player games ("YUZ" and "METALVEXON" models, motions
// and texture-name lists), PRS-compressed, under `dataFolder`. False when a
// file cannot be written.
bool WritePlayerArchives(const std::string& dataFolder);

// Another character's model and motion archives on the same figure: the
// model entries given, and its motion 0 the figure's stand. False when a file
// cannot be written.
bool WriteFigureArchives(const std::string& dataFolder, const std::string& modelFile, const std::string& motionFile,
                         const std::vector<ModelArchiveEntry>& entries);

// The fox's model entries on the figure: the skeleton, the head look's
// three nodes, the hands, the plume and its root, the plume's two blend
// targets and the shadow body with its plume root.
std::vector<ModelArchiveEntry> FoxModelEntries();
// The fox's files: "TOLVIMDL.PRS" with FoxModelEntries, "TOLVIMTN.PRS" with
// placeholder motions for the rows his logic names (the swipe, row 94, one
// of 31 frames) and the texture-name list "TOLVITEX". False when a file
// cannot be written.
bool WriteFoxArchives(const std::string& dataFolder);

// The rival runner's ("KARVOSMDL.PRS", "KARVOSMTN.PRS"), the treasure
// hunter's ("BRAWL...") and the bat's ("SORLA...") model and motion archives
// on the figure: their skeletons and head-look slots, their stand and, for
// the rows their tables quote, the walk. False when a file cannot be written.
bool WriteSpeedRivalAndHunterArchives(const std::string& dataFolder);

// The two super forms of the final boss's second phase ("SVEXONMDL.PRS",
// "SVEXONMTN.PRS", "SUMBRIXMDL.PRS", "SUMBRIXMTN.PRS") on the figure, their
// texture-name lists "SVEXONTEX" and "SUMBRIXTEX" and the shared effect list
// "SVEXEFFTEX". False when a file cannot be written.
bool WriteSuperFormArchives(const std::string& dataFolder);

} // namespace demodata
