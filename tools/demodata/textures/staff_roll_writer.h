// The staff roll's demo data: the list "staffRoll" (the small and the large
// font sheets in the cell layout the roll reads, and seven pictures of our
// own), the story pictures "shotHero" (38) and "shotDark" (47), and the two
// story themes, all plain shapes, our own words and tones.
#pragma once
#include <string>

namespace demodata {

// The characters of the small font's sheet in cell order.
extern const char kStaffRollSmallSheet[];

// "<root>prs/staffRoll.pak", "<root>prs/shotHero.pak", "<root>prs/shotDark.pak",
// "<root>ADX/t1_vexon.adx" and "<root>ADX/t1_umbri.adx". False on failure.
bool WriteStaffRollData(const std::string& root);

} // namespace demodata
