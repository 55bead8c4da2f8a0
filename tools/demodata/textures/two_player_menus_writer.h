// Demo data of the two-player menus: the texture lists of the versus select
// ("twoPVS", "twoPVSBG"), the battle character select ("batadvPlayer") and the
// battle options ("battleB") as replacement archives of placeholder label
// strips and plain backgrounds, the battle join prompts and the options'
// titles of the other languages, the menu messages these screens draw, and
// the two-player pictures of the stages ("GAME2PTEX": the winners, the draw,
// the question whether to play again and its answers, and the square
// picture that opens a two-player run).
#pragma once
#include "tools/demodata/message_writer.h"

#include <string>

namespace demodata {

// The labels of the part tables by part index; empty for a part without one.
std::string TwoPVSLabel(int part);
std::string BattleALabel(int part);
std::string BattleBLabel(int part);

// The menu messages of these screens (`pad`: the pad's buttons, else the keys).
void TwoPlayerMenuMessages(MessageTexts& texts, bool pad);

// Writes the lists under "prs/" and the pictures under "QXV/" of `root`
// (gd_PC/). False on failure.
bool WriteTwoPlayerMenuData(const std::string& root);

} // namespace demodata
