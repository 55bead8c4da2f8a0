// Pictures the PC port adds, loaded from picture archives (.pak) inside
// loading jobs, the Now Loading pictures, and the render glue's start-up.
#pragma once

struct QXVTexBinding;

// Brings up the render glue once the shader set exists; among other things it
// hands the loading screen its drawing calls (QXVLoadingGlueSet).
void QXVRenderStartup();

// Makes "./resource/" + data folder + name the current picture archive.
void QXVPakOpen(const char* name);
// Loads a member of the current archive as a texture into *out; *out is left
// untouched on failure.
void QXVPakTextureLoad(const char* member, QXVTexBinding** out);
// Destroys the current picture archive.
void QXVPakClose();

// Now Loading picture 0 (the language's caption) or 1 (the icon frames); null
// when not loaded.
QXVTexBinding* QXVNowLoadingPicture(int index);

// A texture from "parent/archive/file": the member "archive\file" of the picture
// archive "parent\archive.pak" when it exists, else the loose file; null when
// neither can be read.
QXVTexBinding* QXVTextureLoadFile(const char* path);
