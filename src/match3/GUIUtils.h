#pragma once
// Starting a level from a menu: with a life left (or in automatic play) the
// start-of-level reset runs and the level is prepared; without one the lives
// shop opens and the level waits in BuyLife.
namespace Corvela {

class GUIUtils {
public:
    // Answers whether the level was started.
    static bool StartGame();
};

}  // namespace Corvela
