// The store's achievements as the game reaches them: the one call that
// queues an unlock (GameAchievementUnlock, in save_record.h: only for the
// save's owner) and the overlay on the achievements page, which the main
// menu's help panel and the pause menu open.
#pragma once

// Asks the store client to open its overlay on the page "Achievements"; 0.
// The local store has no overlay: the request is logged and nothing opens.
int AchievementsOverlayOpen();

// How many of the store's achievements the signed-in account has earned.
int AchievementsEarnedCount();
