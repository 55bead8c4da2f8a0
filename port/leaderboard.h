// The leaderboards and their screen, opened from the pause menu.
#pragma once

class QXVLB {
public:
    // One frame of the open screen: 1 when it closes, else 0.
    int ScreenUpdate();
    void ScreenDraw();
};
// Created on the first call.
QXVLB* QXVLB_GetInstance();
