// The frame the garden's loose items share (fruit, seeds, drives, small
// animals, hats): their three collision shapes and which are on in each
// common state, the move step, the hand-offs between the player and a
// creature, the per-frame tail and the sound rule. Each item builds its own
// state machine from these steps.
//
// An item keeps its state in its entity data: the state in the action byte,
// the state's first-frame mark in the command byte (0 on the first frame),
// the state's frame counter in the counter, its kind in the X angle, its
// facing in the Y angle and an item value (fruit: bites left) in the Z angle.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct EntityData;
struct CollisionShape;
struct MoveWork;

// Entity flags an item reads.
inline constexpr std::uint16_t kItemOnGround = 0x1;         // set by the ground probe
inline constexpr std::uint16_t kItemCanBeCarried = 0x240;   // set by the carry kind 10
inline constexpr std::uint16_t kItemHeldByPlayer = 0x8000;  // set and cleared by the player

// The command words between an item and its linked creature.
inline constexpr int kItemCommandChewing = 2;   // from the creature (fruit)
inline constexpr int kItemCommandFinished = 4;  // to the creature
inline constexpr int kItemCommandPlant = 5;     // from the creature to a tree spot
inline constexpr int kItemCommandTakenAway = 6; // to the creature

// What makes an item's three shapes differ from the common ones.
struct AL_ItemShapeSet {
    std::uint8_t attribute;          // the item shape's attribute: what the player offers
    float bodyRadius = 2.0f;
    std::uint8_t bodyContact = 0x06;
    std::uint32_t bodyFlags = 0;     // also the item shape's flags
    float itemCentreY = -4.0f;
    float itemHeight = 8.0f;
};
// Shape 0 the notice field creatures find the item by, shape 1 the body,
// shape 2 the item shape (on only while the player holds the item).
void AL_ItemShapes(const AL_ItemShapeSet& set, CollisionShape out[3]);
inline constexpr int kItemShapeList = 5; // the collision list type of items

// How an item moves: gravity, the ground probe's height, the bounce and the
// damping of its speed along the ground on landing.
struct AL_ItemMoveSpec {
    float gravity;
    float probeHeight;
    float bounce;
    float damping;
};
using AL_ItemFunc = void (*)(Task*);
// A new item: its task with entity data, exec, display and the shared entity
// destructor; its three shapes; its move work, carriable (kind 10), with the
// velocity when given; position, kind, state 0. Null when the task or its
// entity data cannot be had (nothing is left then).
Task* AL_CreateItemTask(int level, AL_ItemFunc exec, const char* name, AL_ItemFunc display,
                        const AL_ItemShapeSet& shapes, const AL_ItemMoveSpec& move, int kind,
                        const qzVector* position, const qzVector* velocity);
// Registers the item in the world entity table with its value and save
// entry, and gives the entry its size and interest; false when the table is
// full (the item then runs without an entry).
bool AL_ItemRegister(Task* task, int kind, int value, void* saveEntry, float size, float interest);

// The shapes of the common states.
enum : int {
    kItemShapesAppear = 0,        // all off
    kItemShapesLoose = 1,         // rest and roll: notice field and body
    kItemShapesHeld = 2,          // held by the player: the item shape alone
    kItemShapesWithCreature = 3,  // the notice field alone
    kItemShapesWithCreatureQuiet = 4, // all off (drives, small animals)
};
void AL_ItemSetShapes(Task* task, int set);
// Shape n on or off (its flag 0x10); nothing without such a shape.
void AL_ItemSwitchShape(Task* task, int n, bool on);
// Shape n is on (its flag 0x10 clear); false without such a shape.
bool AL_ItemShapeOn(const Task* task, int n);

// A state change: the new state, first frame to come.
void AL_ItemEnter(EntityData* e, int state);
// True on the state's first frame, which it marks done.
bool AL_ItemFirstFrame(EntityData* e);
// Counts the state's frame counter; true when it was above `frames` before.
bool AL_ItemCountPast(EntityData* e, int frames);

bool AL_ItemHeldByPlayer(const EntityData* e);
// The linked creature marked the item held this frame (entry flag 2).
bool AL_ItemHeldByCreature(const Task* task);
bool AL_ItemOnGround(const EntityData* e);

// The move work's words an item uses besides the stock ones: the carry angle
// the carrying character's arms read, the yaw kept while the player holds
// the item, the position at the end of the last frame.
std::int32_t& AL_ItemCarryAngle(MoveWork* m);
std::int32_t& AL_ItemHeldYaw(MoveWork* m);
void AL_ItemLastPosition(const MoveWork* m, float out[3]);
void AL_ItemStoreLastPosition(Task* task);

// The move step: integrate, then (unless at rest) probe the ground and collide.
void AL_ItemMoveStep(Task* task);
// One frame of a slow roll on the ground: below 0.01 of horizontal speed the
// counter counts, and once it was above `frames` the item stops (velocity
// and acceleration cleared) and true is returned; a faster frame restarts the
// count. Off the ground nothing counts.
bool AL_ItemRollStops(Task* task, int frames);

// One frame held by the player (the state's first frame included): the
// facing turns against player 1 so that facing plus the player's angle stays
// as it was when taken.
enum : int {
    kItemStillHeld = 0,
    kItemToCreature = 1, // let go into a creature's hands (entry flag 2)
    kItemLetGo = 2,
};
int AL_ItemHeldStep(Task* task);

// With a creature: the first frame's shapes (and the counter cleared); true
// on that frame. The item reads and clears the command word itself each
// frame (ALW_TakeNotice), whether it uses it or not.
bool AL_ItemWithCreatureEnter(Task* task, int shapes);
// The ways out of the creature's hands, in order: the player took the item
// (the creature is told `tellCreature` when not 0, the link is broken), or
// the creature let go (no hold this frame); otherwise the item follows the
// hold point.
enum : int {
    kItemStaysWithCreature = 0,
    kItemTakenByPlayer = 1,
    kItemReleased = 2,
};
int AL_ItemWithCreatureLeave(Task* task, int tellCreature);

// After the state step: the last position kept, the item in this frame's
// collision list and its round shadow (size 0: none).
void AL_ItemTail(Task* task, float shadow, bool keepLastPosition);
// Items sound only while no change of pet stage is pending.
void AL_ItemSound(Task* task, int id);
// Drawing: nothing without entity data; the texture list made current; the
// point-lit control bits while the body touches a shape of attribute 150
// (always when `alwaysLit`); the pet world's object light applied. End
// restores the control bits and applies the default light.
bool AL_ItemDrawBegin(Task* task, const char* texList, bool alwaysLit, std::uint32_t* savedBits);
void AL_ItemDrawEnd(std::uint32_t savedBits);

// The buoyancy step in garden water (depth scale d): below the surface the
// item is pushed up by its depth (twice its gravity from depth 2d on), a
// push this frame carries it along the way it was moved, and the water
// drags it. Above the surface nothing happens.
void AL_FloatInWater(Task* task, float d);
