// The language text files: the stage texts and the warning texts.
#pragma once

// Loads whichever of the text files is not loaded yet.
void TextFilesLoad();
