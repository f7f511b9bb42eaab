/*
 * Tells the component registry which HUD, clock and localisation types exist, and which of their
 * fields and methods can be reached by name. The strings are what scenes and data assets refer to,
 * so renaming one here breaks the data that uses the old name, even if the C++ member keeps its
 * own.
 */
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
    // Registered without fields, since a counter takes its label on waking, binds its record at
    // run time and chooses its value by object name.
    ComponentRegistry::Register<Counter_>("Corvela.Counter_");
    ComponentRegistry::Register<MovesLabel>("Corvela.MovesLabel");
    ComponentRegistry::Register<LifeTimerDouble>("Corvela.LifeTimerDouble")
        .Field("textSource", &LifeTimerDouble::textSource)
        .Field("textDest", &LifeTimerDouble::textDest);
    ComponentRegistry::Register<LifeShop>("Corvela.LifeShop").Field("CostIfRefill", &LifeShop::CostIfRefill);
    // Next and Back are registered as methods so that buttons can call them by name. The page
    // index is not a registered field.
    ComponentRegistry::Register<Tutorial>("Corvela.Tutorial")
        .Field("tutorials", &Tutorial::tutorials)
        .Method("Next", &Tutorial::Next)
        .Method("Back", &Tutorial::Back);
    ComponentRegistry::Register<GUIEvents>("Corvela.GUIEvents")
        .Method("Settings", &GUIEvents::Settings)
        .Method("Pause", &GUIEvents::Pause)
        .Method("Play", &GUIEvents::Play);
    // The image list is left out because Awake rebuilds it from the children.
    ComponentRegistry::Register<MenuTargetIcon>("Corvela.MenuTargetIcon")
        .Field("description", &MenuTargetIcon::description);
    ComponentRegistry::Register<LocalizationManager>("Corvela.LocalizationManager");
    ComponentRegistry::Register<LocalizeText>("Corvela.LocalizeText").Field("instanceID", &LocalizeText::instanceID);
}

}  // namespace Corvela
