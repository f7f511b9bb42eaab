#!/usr/bin/env python3
"""Writes SupportScripts.cpp: the built-in copies of the scripts in support/.

Run it after editing a support script:  python3 src/runtime/lua/embed_support_scripts.py
(the test SupportScripts.BuiltInCopiesMatchTheSources fails until then).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
NAMES = ["frame", "timer", "coroutine", "init"]  # in the order they depend on each other

HEAD = '''// Built-in copies of the support scripts in runtime/lua/support, written by
// embed_support_scripts.py; run it after editing a script (a test compares
// the copies with the files).
#include "runtime/lua/SupportScripts.h"

#include <fstream>
#include <sstream>

namespace lua {

namespace {
'''

TAIL = '''}  // namespace

const std::vector<SupportScript>& SupportScripts() {
    static const std::vector<SupportScript> scripts = {
%s    };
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
'''


def main():
    parts = [HEAD]
    for name in NAMES:
        with open(os.path.join(HERE, "support", name + ".lua"), encoding="utf-8") as f:
            source = f.read()
        if ')lua"' in source:
            raise SystemExit(name + '.lua contains the raw-string delimiter )lua"')
        parts.append('constexpr std::string_view k_%s = R"lua(%s)lua";\n\n' % (name, source))
    entries = "".join('        {"support/%s", k_%s},\n' % (n, n) for n in NAMES)
    parts.append(TAIL % entries)
    with open(os.path.join(HERE, "SupportScripts.cpp"), "w", encoding="utf-8") as f:
        f.write("".join(parts))


if __name__ == "__main__":
    main()
