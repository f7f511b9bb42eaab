/*
 * Gives the numbers that MInterfaceAndroid::ExecuteCallBackMessage compares with the parsed code
 * field of a host answer. The values run from 0 to 58 without a gap, grouped by topic, and are
 * compile-time constants so that they can serve as case labels. A number reaches the game as text,
 * so changing one here changes which handler an answer with that number reaches.
 */
#pragma once
// The result codes the native host puts in front of its text answers
// ("code=<n>&msg=..."). The answer dispatcher acts on the login, logout,
// share and rewarded-video pairs; the other codes name answers the host may
// send and the game ignores.
namespace GameCenterSDK {

// Serves as a scope for plain int constants, so no object of it is needed. Being int rather than a
// scoped enum, they can be switched on against the parsed number without a cast.
class MCallbackCode {
public:
    // Initialisation, download and install of an app update.
    static constexpr int ACTION_RET_INIT_SUCCESS = 0;
    static constexpr int ACTION_RET_INIT_FAIL = 1;
    static constexpr int ACTION_RET_DOWNLOAD_RUNING = 2;
    static constexpr int ACTION_RET_DOWNLOAD_FINISH = 3;
    static constexpr int ACTION_RET_DOWNLOAD_CANCEL = 4;
    static constexpr int ACTION_RET_NET_LOST = 5;
    static constexpr int ACTION_RET_NET_AGAIN = 6;
    static constexpr int ACTION_RET_INSTALL_FINISH = 7;
    static constexpr int ACTION_RET_INSTALL_DOING = 8;
    static constexpr int ACTION_RET_INSTALL_CANCEL = 9;
    static constexpr int ACTION_RET_REMOVED_SUCCESS = 10;
    static constexpr int ACTION_RET_REMOVED_FAIL = 11;

    // Account.
    static constexpr int ACTION_RET_LOGIN_SUCCESS = 12;
    // Codes 13 to 15 end in the dispatcher's default branch: "code=13&msg=x" parses, yet
    // OnLoginHandler is not called.
    static constexpr int ACTION_RET_LOGIN_NO_NEED = 13;
    static constexpr int ACTION_RET_LOGIN_TIMEOUT = 14;
    static constexpr int ACTION_RET_LOGIN_CANCEL = 15;
    // Shares a handler with ACTION_RET_LOGIN_SUCCESS. That handler gets msg and info but not the
    // code, so those texts have to carry the outcome.
    static constexpr int ACTION_RET_LOGIN_FAIL = 16;
    static constexpr int ACTION_RET_LOGOUT_SUCCESS = 17;
    static constexpr int ACTION_RET_LOGOUT_FAIL = 18;
    static constexpr int ACTION_RET_PLATFORM_ENTER = 19;
    static constexpr int ACTION_RET_PLATFORM_BACK = 20;
    static constexpr int ACTION_RET_PAUSE_PAGE = 21;
    static constexpr int ACTION_RET_EXIT_PAGE = 22;
    static constexpr int ACTION_RET_ANTIADDICTIONQUERY = 23;
    static constexpr int ACTION_RET_REALNAMEREGISTER = 24;
    static constexpr int ACTION_RET_ACCOUNTSWITCH_SUCCESS = 25;
    static constexpr int ACTION_RET_ACCOUNTSWITCH_FAIL = 26;
    static constexpr int ACTION_RET_OPENSHOP = 27;

    // Activity lifecycle.
    static constexpr int ACTIVITY_RET_ONSTART = 28;
    static constexpr int ACTIVITY_RET_ONRESTART = 29;
    static constexpr int ACTIVITY_RET_ONRESUME = 30;
    static constexpr int ACTIVITY_RET_ONPAUSE = 31;
    static constexpr int ACTIVITY_RET_ONSTOP = 32;
    static constexpr int ACTIVITY_RET_ONDESTROY = 33;
    static constexpr int ACTIVITY_RET_ONRESULT = 34;

    // Payment.
    static constexpr int PAYRESULT_SUCCESS = 35;
    static constexpr int PAYRESULT_FAIL = 36;
    static constexpr int PAYRESULT_CANCEL = 37;
    static constexpr int PAYRESULT_UNKNOWN = 38;
    static constexpr int PAYRESULT_NETWORK_ERROR = 39;
    static constexpr int PAYRESULT_PRODUCTIONINFOR_INCOMPLETE = 40;
    static constexpr int PAYRESULT_INIT_SUCCESS = 41;
    static constexpr int PAYRESULT_INIT_FAIL = 42;
    static constexpr int PAYRESULT_NOW_PAYING = 43;
    static constexpr int PAYRESULT_RECHARGE_SUCCESS = 44;

    // Share, location and ads.
    static constexpr int ACTION_RET_SHARE_SUCCESS = 45;
    static constexpr int ACTION_RET_SHARE_FAIL = 46;
    static constexpr int ACTION_RET_LOCATION_SUCCESS = 47;
    static constexpr int ACTION_RET_LOCATION_FAIL = 48;
    static constexpr int ACTION_RET_LOADADS_SUCCESS = 49;
    static constexpr int ACTION_RET_LOADADS_FAIL = 50;
    static constexpr int ACTION_RET_PLAYADS_SUCCESS = 51;
    // Goes to OnPlayVideoAdsHandler just as 51 does, while the load results 49 and 50 are not
    // routed.
    static constexpr int ACTION_RET_PLAYADS_FAIL = 52;
    static constexpr int ACTION_RET_ADS_CLICK_INFO = 53;
    static constexpr int ACTION_RET_ADLINKS_DOWNLOAD = 54;

    // Community notifications and publishing.
    static constexpr int CALLBACK_GET_NOTICE_SUCCESS = 55;
    static constexpr int CALLBACK_GET_NOTICE_FAIL = 56;
    static constexpr int CALLBACK_PUBLISH_SUCCESS = 57;
    // The last code. One added after it takes 59, and Count then has to become 60.
    static constexpr int CALLBACK_PUBLISH_FAIL = 58;

    // Number of codes (0 .. Count - 1).
    static constexpr int Count = 59;
};

}  // namespace GameCenterSDK
