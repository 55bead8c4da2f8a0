// A creature's worn hat in its drawing walk: the node the hat takes the place
// of, the face and head nodes it covers, and the hat itself drawn.
#pragma once

// The node (walk index) a worn hat is drawn at.
inline constexpr int kVobiHatNode = 16;

enum class VobiNodeDraw { Model, Hat, Hidden };

// What the drawing walk does at a node with hat kind `hat` (0 no hat): its
// own model, the hat instead, or nothing.
VobiNodeDraw AL_VobiNodeDraw(int walk, int hat);
// Draws the worn hat of a kind at the current matrix with the body's texture
// list; a kind that is no hat, or whose models the library lacks, draws
// nothing.
void AL_DrawWornHat(int kind);
