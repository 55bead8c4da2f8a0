// The garden toys' models that the program carries itself (the television,
// its screen, the radio and the two crayons a drawing creature holds): simple coloured boxes made when the first toy
// needs them and freed when the last toy lets them go. No data set holds
// them, so they are the same on every data set.
#pragma once

struct qzObject;

enum class ToyModel : int {
    Television, // cabinet, legs and aerial, the screen's frame at +z
    Screen,     // the screen: a textured square showing picture n of the current list
    Radio,      // body, speakers and handle
    CrayonA,    // a red crayon 0.8 long standing on its tip at the origin
    CrayonB,    // the same in blue
    Count,
};

// Counted: the first acquire makes the models, the last release frees them.
// False (nothing held) when memory runs out.
bool AL_ToyModelsAcquire();
void AL_ToyModelsRelease();
// The model while held; null otherwise.
const qzObject* AL_ToyModel(ToyModel which);
// Writes a texture number into every texture chunk of the screen, which all
// televisions share; nothing while the models are not held.
void AL_ToyScreenSetImage(int image);
// The texture number the screen shows; -1 while the models are not held.
int AL_ToyScreenImage();
