#include "resources/Constants.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <any>
#include <array>
#include <fstream>
#include <iterator>

#include "framework/BBKeys.h"
#include "framework/Blackboard.h"
#include "resources/AssetBundleUtility.h"
#include "runtime/engine/Application.h"

namespace Kestrune {
namespace {

struct DeveloperSetting {
    bool on = false;
    std::vector<std::string> paths;
};

DeveloperSetting& Developer() {
    static DeveloperSetting setting;
    return setting;
}

std::string Trimmed(std::string text) {
    const auto notSpace = [](char c) { return c != ' ' && c != '\n' && c != '\r' && c != '\t'; };
    while (!text.empty() && !notSpace(text.back())) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && !notSpace(text[start])) ++start;
    return text.substr(start);
}

std::string FirstLineOf(const char* path) {
    std::ifstream in(path);
    if (!in) return {};
    std::string line;
    std::getline(in, line);
    return Trimmed(line);
}

}  // namespace

bool Constants::DeveloperMode() { return Developer().on; }

std::vector<std::string> Constants::DeveloperLuaPathList() { return Developer().on ? Developer().paths : std::vector<std::string>{}; }

void Constants::SetDeveloperMode(bool on, std::vector<std::string> developerLuaPaths) {
    Developer().on = on;
    Developer().paths = on ? std::move(developerLuaPaths) : std::vector<std::string>{};
}

int Constants::Platform() { return static_cast<int>(engine::Application::platform()); }

std::string Constants::DeviceModel() {
    static const std::string model = [] {
        std::string product = FirstLineOf("/sys/devices/virtual/dmi/id/product_name");
        if (!product.empty()) return product;
        utsname system{};
        if (uname(&system) == 0) return std::string(system.machine);
        return std::string("unknown");
    }();
    return model;
}

std::string Constants::DeviceName() {
    std::array<char, 256> name{};
    if (gethostname(name.data(), name.size() - 1) != 0) return "unknown";
    return std::string(name.data());
}

std::string Constants::DeviceUniqueIdentifier() {
    static const std::string identifier = [] {
        std::string machine = FirstLineOf("/etc/machine-id");
        if (machine.empty()) machine = FirstLineOf("/var/lib/dbus/machine-id");
        if (machine.empty()) machine = "host:" + DeviceName();
        // An application-specific digest, so the system's own id never leaves the machine.
        return AssetBundles::Utility::MD5Encrypt("pellorin-device:" + machine);
    }();
    return identifier;
}

std::optional<std::string> Constants::LineSettings() {
    const std::any value = Pellorin::Blackboard::Get(Pellorin::BBKeys::LineSettingsText);
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    return std::nullopt;
}

}  // namespace Kestrune
