#pragma once

namespace eng {
class GameObject;
}  // namespace eng
class SuperJackpotManager;

// The super jackpot's scene part: the manager with its drum roll, the dark backdrop over the table
// (below open tickets), and its win popup with the prestige count. `hud` is the table's interface
// canvas, which fades out while a super jackpot runs; `popups` a canvas drawn above it.
SuperJackpotManager* BuildSuperJackpot(eng::GameObject* hud, eng::GameObject* popups);
