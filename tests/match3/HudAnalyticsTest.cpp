// The "Steps_Alert" event of a moves level, seen at the scripted host.
#include <gtest/gtest.h>

#include "match3/HudLabels.h"
#include "match3/LevelData.h"
#include "match3/LevelManager.h"
#include "platform/PlatformTest.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/PlayerPrefs.h"
#include "runtime/ui/Label.h"

namespace {

class HudAnalyticsTest : public testing_support::PlatformTest {
protected:
    // The host has to accept calls that were not scripted before the manager is created, because
    // the tests look only at the calls they care about. The record is set both on the manager and
    // as LevelData::THIS.
    HudAnalyticsTest() {
        Platform();
        host->AcceptUnscripted();
        auto object = engine::GameObject::Create("LevelManager");
        manager = object->AddComponent<Corvela::LevelManager>().get();
        record = std::make_shared<Corvela::LevelData>(true, 4);
        record->Name = "Level 4";
        record->limitType = Corvela::LIMIT::MOVES;
        manager->levelData = record;
        Corvela::LevelData::THIS = record;
    }
    ~HudAnalyticsTest() override { Corvela::LevelData::THIS.reset(); }

    // The object's name "Limit" makes the Counter_ show the moves left. It reads the limit as soon
    // as it is added, so tests set record->limit first.
    void MakeLimitLabel() {
        auto object = engine::GameObject::Create("Limit");
        object->AddComponent<ui::Label>();
        object->AddComponent<Corvela::Counter_>();
    }
    // Other events may pass through the same host call, so only those with two arguments and the
    // name "Steps_Alert" are counted.
    int Alerts() const {
        int count = 0;
        for (const auto& call : host->CallsOf("CustomEventParams"))
            if (call.args.size() == 2 && call.args[0] == engine::HostValue("Steps_Alert")) ++count;
        return count;
    }

    Corvela::LevelManager* manager = nullptr;
    std::shared_ptr<Corvela::LevelData> record;
};

// The limit starts at 6 so that enabling the label sends nothing. At 5 the label refreshes several
// times within 1.2 s and still sends one alert; going on to 4 adds none.
TEST_F(HudAnalyticsTest, FiveMovesLeftSendsTheAlertOncePerEnabling) {
    record->limit = 6;
    MakeLimitLabel();
    EXPECT_EQ(Alerts(), 0);
    record->limit = 5;
    RunFrames(12, 0.1f);  // several refreshes at 5
    EXPECT_EQ(Alerts(), 1);
    record->limit = 4;
    RunFrames(6, 0.1f);
    EXPECT_EQ(Alerts(), 1);
    const auto call = host->CallsOf("CustomEventParams").back();
    engine::HostMap map;
    map.put("eventType", engine::HostValue("Match3"));
    map.put("eventName", engine::HostValue("Level 4"));
    map.put("eventValue", engine::HostValue("0"));
    EXPECT_EQ(call.args[1], engine::HostValue(map));
}

// The stored revive key alone suppresses the alert: the limit is 5 from the start, which would
// otherwise send it.
TEST_F(HudAnalyticsTest, NoAlertOnceTheReviveOfferWasMade) {
    engine::PlayerPrefs::SetInt(Corvela::Counter_::kReviveKey, 1);
    record->limit = 5;
    MakeLimitLabel();
    RunFrames(6, 0.1f);
    EXPECT_EQ(Alerts(), 0);
}

}  // namespace
