// The title module's picture lists in the demo data: the start-type-1 title
// ("LOGOVPZTEX" and "LOGOVPZTEXE", 17 pictures, picture 16 the zooming
// logo) and the show titles ("SHOWTITLEATEX" 8 tiles, "SHOWTITLEBTEX" 15
// pictures, "SHOWSELECTTEX" 4 choices), each as "prs\<list>.pak".
// Placeholder art made here: the project's name over plain shapes.
#pragma once
#include <string>

namespace demodata {

// Writes the lists under `dataFolder` (gd_PC/). False on failure.
bool WriteTitleScreenPictures(const std::string& dataFolder);

} // namespace demodata
