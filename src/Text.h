// The language text files: the stage texts and the warning texts.
#pragma once

// Loads whichever of the text files is not loaded yet.
void TextFilesLoad();

// The two text buffers of the message files (24,576 and 4,096 bytes, zeroed):
// made at game start, released at game exit.
void TextBuffersAlloc();
void TextBuffersFree();
