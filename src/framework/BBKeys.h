#pragma once
// The fixed Blackboard keys of the framework (all in the base store) and the
// one named scope. Each text equals its constant's name.
namespace Pellorin {

class BBKeys {
public:
    static constexpr const char* TestKey = "TestKey";  // no reader
    static constexpr const char* MainThreadId = "MainThreadId";
    static constexpr const char* AppMain = "AppMain";
    static constexpr const char* AppFacade = "AppFacade";
    static constexpr const char* UIRoot = "UIRoot";
    static constexpr const char* Update = "Update";
    static constexpr const char* LateUpdate = "LateUpdate";
    static constexpr const char* FixedUpdate = "FixedUpdate";
    static constexpr const char* LineSettings = "LineSettings";
    static constexpr const char* LineSettingsText = "LineSettingsText";
    static constexpr const char* LocalSettings = "LocalSettings";
};

class BBScopes {
public:
    static constexpr const char* TestScope = "TestScope";  // no reader
};

}  // namespace Pellorin
