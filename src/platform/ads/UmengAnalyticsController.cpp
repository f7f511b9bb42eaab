/*
 * Translates typed game events into a record name plus a list of strings for the shared analytics
 * client. UMSDKInit reads the local settings and starts the client; the event methods neither
 * check that it has started nor keep state of their own. The client gets the values by position,
 * so the order inside each list is part of the contract.
 */
#include "platform/ads/UmengAnalyticsController.h"

#include <fmt/format.h>


#include "framework/Settings.h"
#include "runtime/engine/Debug.h"
#include "runtime/services/AnalyticsClient.h"

namespace GameCenterSDK {
namespace {

services::AnalyticsClient& Client() { return services::AnalyticsClient::Instance(); }

// Shortest text that reads back as the same double.
std::string Num(double value) { return fmt::format("{}", value); }

// Returns null when the settings cannot be loaded, after logging the loader's error text; the
// caller then has nothing more to report.
std::shared_ptr<const Pellorin::LocalSettings> ReadLocalSettings() {
    std::string error;
    auto settings = Pellorin::LocalSettings::LoadFromResources(&error);
    if (!settings) engine::Debug::LogError("[PellorinSDK]UMSDKInit: " + error);
    return settings;
}

}  // namespace

void UmengController::UMSDKInit() {
    const auto settings = ReadLocalSettings();
    if (!settings || settings->umengKey.empty()) return;
    Client().Start(settings->umengKey, settings->line);
    // EnabledLog is read at this point only, so a caller has to set it before UMSDKInit for it to
    // take effect.
    Client().SetLogEnabled(EnabledLog);
}

void UmengController::OnEvent(const std::string& eventID) { Client().Record("event", {eventID}); }

// Shares the record name "event" with the overload without a label; the number of arguments tells
// them apart.
void UmengController::OnEvent(const std::string& eventID, const std::string& eventLabel) {
    Client().Record("event", {eventID, eventLabel});
}

// The id comes first, then the pairs in key order, since std::map is sorted: id "shop" with b=2
// and a=1 is sent as "shop", "a=1", "b=2". An empty map sends the id alone.
void UmengController::OnEvent(const std::string& eventID, const std::map<std::string, std::string>& data) {
    std::vector<std::string> args{eventID};
    for (const auto& [key, value] : data) args.push_back(key + "=" + value);
    Client().Record("eventAttributes", std::move(args));
}

void UmengController::OnPageBegin(const std::string& pageName) { Client().Record("pageBegin", {pageName}); }
void UmengController::OnPageEnd(const std::string& pageName) { Client().Record("pageEnd", {pageName}); }

void UmengController::OnProfileSignIn(const std::string& Provider, const std::string& playerID) {
    Client().Record("profileSignIn", {Provider, playerID});
}

void UmengController::OnProfileSignOff() { Client().Record("profileSignOff", {}); }
void UmengController::OnStartLevel(const std::string& level) { Client().Record("startLevel", {level}); }
void UmengController::OnFailLevel(const std::string& level) { Client().Record("failLevel", {level}); }
void UmengController::OnFinishLevel(const std::string& level) { Client().Record("finishLevel", {level}); }

// Prices go through Num because std::to_string would write 0.1 as "0.100000" and cut off digits
// after the sixth decimal.
void UmengController::OnBuy(const std::string& item, int number, double price) {
    Client().Record("buy", {item, std::to_string(number), Num(price)});
}

// The source moves from last to second place: OnPay(1.5, "gem", 10, 0.15, 2) is sent as 1.5, 2,
// gem, 10, 0.15.
void UmengController::OnPay(double money, const std::string& item, int number, double price, int source) {
    Client().Record("pay", {Num(money), std::to_string(source), item, std::to_string(number), Num(price)});
}

void UmengController::OnUse(const std::string& item, int number, double price) {
    Client().Record("use", {item, std::to_string(number), Num(price)});
}

void UmengController::OnBonus(double coin, int trigger) {
    Client().Record("bonus", {Num(coin), std::to_string(trigger)});
}

// Uses a record name of its own, as its first value is an item and not a coin amount; the trigger
// stays last in both forms.
void UmengController::OnBonus(const std::string& item, int num, double price, int trigger) {
    Client().Record("bonusItem", {item, std::to_string(num), Num(price), std::to_string(trigger)});
}

void UmengController::OnSetPlayerLevel(int level) { Client().Record("playerLevel", {std::to_string(level)}); }

}  // namespace GameCenterSDK
