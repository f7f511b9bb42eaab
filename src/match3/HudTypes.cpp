#include "match3/HudTypes.h"

#include "match3/HudLabels.h"
#include "match3/HudPanels.h"
#include "match3/LIFESAddCounter.h"
#include "match3/LocalizationManager.h"
#include "match3/ServerTime.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/ui/Label.h"
#include "runtime/ui/Sprite.h"

namespace Corvela {

void RegisterHudTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<TimeServiceSettings>("Corvela.TimeServiceSettings")
        .Field("url", &TimeServiceSettings::url)
        .Field("timeoutSeconds", &TimeServiceSettings::timeoutSeconds);
    ComponentRegistry::Register<ServerTime>("Corvela.ServerTime")
        .Field("TestDate", &ServerTime::TestDate)
        .Field("timeServiceUrl", &ServerTime::timeServiceUrl)
        .Field("timeoutSeconds", &ServerTime::timeoutSeconds);
    ComponentRegistry::Register<LIFESAddCounter>("Corvela.LIFESAddCounter");
    ComponentRegistry::Register<Counter_>("Corvela.Counter_");
    ComponentRegistry::Register<MovesLabel>("Corvela.MovesLabel");
    ComponentRegistry::Register<LifeTimerDouble>("Corvela.LifeTimerDouble")
        .Field("textSource", &LifeTimerDouble::textSource)
        .Field("textDest", &LifeTimerDouble::textDest);
    ComponentRegistry::Register<LifeShop>("Corvela.LifeShop").Field("CostIfRefill", &LifeShop::CostIfRefill);
    ComponentRegistry::Register<Tutorial>("Corvela.Tutorial").Field("tutorials", &Tutorial::tutorials);
    ComponentRegistry::Register<GUIEvents>("Corvela.GUIEvents");
    ComponentRegistry::Register<MenuTargetIcon>("Corvela.MenuTargetIcon")
        .Field("description", &MenuTargetIcon::description);
    ComponentRegistry::Register<LocalizationManager>("Corvela.LocalizationManager");
    ComponentRegistry::Register<LocalizeText>("Corvela.LocalizeText").Field("instanceID", &LocalizeText::instanceID);
}

}  // namespace Corvela
