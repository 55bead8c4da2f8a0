// Stage 57, the two-player battle in the harbour: its own land, land value
// map, texture list and placement; stage 10's objects (its own copy of stage
// 10's list with its own clip distances), light, fog, messages, sound bank,
// player motions and sea; the battle music started by "BgmStart" when the
// start pose's countdown reads 185; the backdrop hidden while a launched
// rocket is far into its flight.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage57Descriptor;
extern const ObjectList Stage57ObjectList;
inline constexpr int kStage57ObjectRows = 93;

void Stage57Prolog();
void Stage57Load();
void Stage57Free();

inline constexpr int kStage57EffectParticles = 128;
inline constexpr int kStage57MusicCountdown = 185;
void Stage57BgmStart(Task* task);

// "BgExec": the sea's ripples, the backdrop flags (entity byte 1) and the
// wave cap by the rocket's flight, the track named over the first frames.
inline constexpr std::uint8_t kStage57BackdropHidden = 0x01;
inline constexpr std::uint8_t kStage57MissileSeen = 0x04;
void Stage57BgExec(Task* task);
void Stage57BackdropDisplay(Task* task);
void Stage57SeaDisplay(Task* task);
// The flags and the wave cap for a rocket in `mode` (no rocket: null mode)
// with its flight counter.
void Stage57MissileFlags(const std::uint8_t* mode, std::uint16_t counter, std::uint8_t* flags, float* cap);
// Whether the background is skipped on screen `viewport` for the hide byte.
bool Stage57BackgroundHidden(int hide, int viewport);
