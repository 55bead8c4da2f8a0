// The front end's button help pictures (see menu_button_writer.cpp).
#pragma once
#include <string>

namespace demodata {

// Writes them under `qxv` (gd_PC/QXV). False on failure.
bool WriteMenuButtonPictures(const std::string& qxv);

} // namespace demodata
