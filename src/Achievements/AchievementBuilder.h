#pragma once

class AchievementManager;

// The achievement tracker with its two popups on a canvas of their own, for the persistent scene:
// the large popup in the middle of the screen, the small one in the top right corner.
AchievementManager* BuildAchievementManager();
