// The message renderer's text panels as the stage flow sees them.
#pragma once

// A laid-out text panel (texture, size, colours).
struct EfMsgPanel;
// Releases a panel and its texture.
void EfMsgPanelFree(EfMsgPanel* panel);

// The message fonts: loaded last at game start, released at game exit.
void EfMsgFontsLoad();
void EfMsgFontsRelease();
