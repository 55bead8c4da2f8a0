// The leaderboards and their screen, opened from the pause menu.
#pragma once

class QXVLB {
public:
    // One frame of the open screen: 1 when it closes, else 0.
    int ScreenUpdate();
    void ScreenDraw();
    // Once a frame: one step of the score uploads.
    void Update();
};
// Created on the first call.
QXVLB* QXVLB_GetInstance();
// Frees the object made by QXVLB_GetInstance, when there is one (at shutdown).
void QXVLB_Destroy();
