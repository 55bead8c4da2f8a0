// The drawing behaviour: a creature sits down with two crayons and draws a
// picture on the ground in front of it (the doodle of al_toy/alo_rakugaki.h),
// which fills in while the crayon field the creature raises touches it.
#pragma once

struct Task;

// The record's drawing flags (bits 0..4) and its flag word, whose bit 0x100
// lets the creature draw a picture it learned.
inline constexpr int kDoodleFlagsByte = 352;
inline constexpr int kDoodleFlagWord = 356;
inline constexpr unsigned kDoodleLearnedBit = 0x100;
// The crayons' hand slots: the walk nodes whose points the drawing walk keeps
// as the creature's hands.
inline constexpr int kCrayonSlotA = 4;
inline constexpr int kCrayonSlotB = 11;
inline constexpr int kDoodleSound = 4134;
inline constexpr int kDoodleFrames = 1800;

// The chooser's entry: 1 when the creature starts drawing (the behaviour set
// and the picture chosen), else 0. With 100 doodles alive nothing starts.
int AL_DoodleTry(Task* task);
// The doodle activity of a bored creature (the play chooser's start): the
// same choice as AL_DoodleTry.
int AL_BeginDoodle(Task* task);
// The drawing behaviour: 0 while it runs, 1 when it is over.
int AL_BehaviorDoodle(Task* task);
// The crayons the creature holds: bit 0 slot A, bit 1 slot B (0 when none).
int AL_DoodleCrayonsHeld(Task* task);
