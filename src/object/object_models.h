// The common objects' models that the program carries itself (rings, item
// boxes, balloons, dash panel and launcher, containers and their debris,
// the pet container with its debris, the pet key and the pet pipe, springs,
// the goal ring, the hunt's piece with its shine layers, the hunt door's
// panel, the hint and search boxes, the level-up stand, the air bubbles, the
// water's ripple and column, the explosion sphere, the checkpoint, the
// switch, the solid box, the skull, the ride-on rocket and the rocket missile): simple
// shapes in the objects' colours, made at a stage's load into the model sets
// the objects draw from and freed at its release. No data set holds them, so
// they are the same on every data set.
#pragma once

// Fills the model sets; false (the sets left empty) when memory runs out.
// A second load before the release keeps the first models.
bool ObjectModelsLoad();
// Empties the model sets and frees the models; nothing when none are loaded.
void ObjectModelsRelease();
// Whether the models are loaded (tests and the stage's checks).
bool ObjectModelsLoaded();
