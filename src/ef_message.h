// The message renderer's text panels as the stage flow sees them.
#pragma once
#include <cstdint>

// A laid-out text panel (texture, size, colours).
struct EfMsgPanel;
// Releases a panel and its texture.
void EfMsgPanelFree(EfMsgPanel* panel);

// The message fonts: loaded last at game start, released at game exit.
void EfMsgFontsLoad();
void EfMsgFontsRelease();

// A text object of the message renderer: laid out, placed and coloured by its
// caller, drawn as one textured quad.
struct EfMsgText;
// Null when the text cannot be laid out.
EfMsgText* EfMsgTextCreate(const char* text, int language, int size, int widthLimit);
// The laid-out width and height.
void EfMsgTextLayout(const char* text, EfMsgText* object, int language, std::uint16_t* width, std::uint16_t* height);
void EfMsgTextPlace(EfMsgText* object, float x, float y, std::uint32_t face, std::uint32_t shade, std::uint32_t back);
void EfMsgTextDraw(EfMsgText* object, float scale);
// Frees its texture id, texture and pixel buffer, then the object.
void EfMsgTextDestroy(EfMsgText* object);
