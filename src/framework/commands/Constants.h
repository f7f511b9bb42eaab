#pragma once
// Fixed values of the application framework.
namespace Pellorin {

class Constants {
public:
    // The frame rate start-up sets; "ModifyFrameRate" moves it within 30..60.
    static constexpr int GameFrameRate = 30;
};

}  // namespace Pellorin
