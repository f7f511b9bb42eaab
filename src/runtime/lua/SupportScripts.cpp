// The support scripts built into the binary. Their text comes from the .lua
// files in runtime/lua/support, turned into SupportScriptSources.inc by the
// build (cmake/lua_support.cmake), so there is no second copy to keep.
#include "runtime/lua/SupportScripts.h"

#include <fstream>
#include <sstream>

namespace lua {

const std::vector<SupportScript>& SupportScripts() {
    static const std::vector<SupportScript> scripts = {
#include "runtime/lua/SupportScriptSources.inc"
    };
    return scripts;
}

namespace {
const SupportScript* FindSupportScript(const std::string& fileName) {
    std::string name = fileName;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0) name.resize(name.size() - 4);
    for (const SupportScript& script : SupportScripts())
        if (script.name == name) return &script;
    return nullptr;
}
}  // namespace

FileLoader SupportScriptLoader() {
    return [](const std::string& fileName) -> std::optional<std::string> {
        if (const SupportScript* script = FindSupportScript(fileName)) return std::string(script->source);
        return std::nullopt;
    };
}

FileLoader SupportFolderLoader(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return [folder = std::move(folder)](const std::string& fileName) -> std::optional<std::string> {
        const SupportScript* script = FindSupportScript(fileName);
        if (!script) return std::nullopt;
        const std::string base(script->name.substr(script->name.find('/') + 1));
        std::ifstream in(folder + "/" + base + ".lua", std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return std::move(bytes).str();
    };
}

}  // namespace lua
