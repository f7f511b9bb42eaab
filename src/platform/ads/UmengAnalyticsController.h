#pragma once
// Starts the analytics service's client with the app key and channel of the
// local settings and forwards game events to it one to one. All operations
// are class-wide; the component exists so that a scene can hold it.
#include <map>
#include <string>

#include "platform/requests/MSingletonBehaviour.h"

namespace GameCenterSDK {

class UmengController : public MSingletonBehaviour<UmengController> {
public:
    static constexpr const char* SingletonTypeName = "GameCenterSDK.UmengController";

    // Switches the client's own logging at start; false unless a caller sets it.
    static inline bool EnabledLog = false;

    // Reads "LocalSettings" of the resources folder; without an app key
    // (`umengKey`) the client stays unstarted and the logging switch is left alone.
    static void UMSDKInit();

    static void OnEvent(const std::string& eventID);
    static void OnEvent(const std::string& eventID, const std::string& eventLabel);
    static void OnEvent(const std::string& eventID, const std::map<std::string, std::string>& data);
    static void OnPageBegin(const std::string& pageName);
    static void OnPageEnd(const std::string& pageName);
    static void OnProfileSignIn(const std::string& Provider, const std::string& playerID);
    static void OnProfileSignOff();
    static void OnStartLevel(const std::string& level);
    static void OnFailLevel(const std::string& level);
    static void OnFinishLevel(const std::string& level);
    static void OnBuy(const std::string& item, int number, double price);
    // Reaches the client as money, source, item, number, price.
    static void OnPay(double money, const std::string& item, int number, double price, int source);
    static void OnUse(const std::string& item, int number, double price);
    static void OnBonus(double coin, int trigger);
    static void OnBonus(const std::string& item, int num, double price, int trigger);
    static void OnSetPlayerLevel(int level);
};

}  // namespace GameCenterSDK
