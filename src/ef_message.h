// The message renderer's text panels as the stage flow sees them.
#pragma once

// A laid-out text panel (texture, size, colours).
struct EfMsgPanel;
// Releases a panel and its texture.
void EfMsgPanelFree(EfMsgPanel* panel);

// The message fonts: loaded last at game start, released at game exit.
void EfMsgFontsLoad();
void EfMsgFontsRelease();

// A text object of the message renderer: made in a language at a text size
// with a width limit (0 none); null when it cannot be made.
struct EfMsgText;
EfMsgText* EfMsgTextCreate(const char* text, int language, int size, int widthLimit);
// Lays the text out; its laid-out width and height.
void EfMsgTextLayout(EfMsgText* object, int language, unsigned short* width, unsigned short* height);
// The scale (x and y) and the face and shade colours (ARGB).
void EfMsgTextStyleSet(EfMsgText* object, float scale, unsigned int face, unsigned int shade);
// One textured quad of w x h virtual pixels at (x, y) and depth in one colour;
// the texture runs over the laid-out width and height.
void EfMsgTextQuadDraw(EfMsgText* object, float x, float y, float w, float h, float depth, unsigned int colour);
void EfMsgTextDestroy(EfMsgText* object);
