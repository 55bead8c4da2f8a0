// Small animals: the kinds of the current stage and their counter task.
#pragma once

// Loads the small-animal kinds of the current stage and starts their counter.
void MinimalLoadStage();
// Frees the kinds' models, motions and textures.
void MinimalRelease();
