#pragma once
// Names of the places in the game that ask for an ad; each show sends its
// scene to the host under "adScene". Callers may also pass names of their own
// (the jigsaw's "rewardJigsaw").
namespace GameCenterSDK {

class UnionAdScene {
public:
    static constexpr const char* REWARD_LIFE = "rewardLife";
    static constexpr const char* REWARD_GOLD = "rewardGold";
    static constexpr const char* REWARD_GIFT = "rewardGift";
    static constexpr const char* REWARD_START = "rewardStart";
    static constexpr const char* REWARD_PLAY = "rewardPlay";
    static constexpr const char* REWARD_REVIVE = "rewardRevive";
    static constexpr const char* REWARD_DISCOUNT = "rewardDiscount";
    static constexpr const char* REWARD_GOODS = "rewardGoods";
    static constexpr const char* REWARD_DOUBLE = "rewardDouble";
    static constexpr const char* REWARD_TOURIST = "rewardTourist";
    static constexpr const char* INTERSTITIAL_PASS = "interstitialPass";
    static constexpr const char* BANNER_GMAE = "bannerGmae";
    static constexpr const char* EXPRESS_STARTGAME = "expressStartGame";
};

}  // namespace GameCenterSDK
