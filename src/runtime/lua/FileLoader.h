#pragma once
// Where script source comes from. Every script run (DoFile, dofile) and
// every require of a LuaState reads through one replaceable loader: a
// function from a file name to its bytes. A require hands in the module name
// with each "." turned into "/" ("Garden.UI.Panel" -> "Garden/UI/Panel"); a
// script run hands in the name as given ("Main.lua").
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lua {

// The bytes of the script, or empty when the loader has none.
using FileLoader = std::function<std::optional<std::string>(const std::string& fileName)>;

// The file a name is read as: the name itself when it ends with ".lua", else name + ".lua".
[[nodiscard]] std::string ScriptFileName(const std::string& fileName);

// Reads ScriptFileName(name) under folder. Names that would leave the folder
// (absolute, or with a ".." part) are refused.
[[nodiscard]] FileLoader FolderLoader(std::string folder);

// Asks each loader in turn; the first answer wins.
[[nodiscard]] FileLoader ChainLoaders(std::vector<FileLoader> loaders);

}  // namespace lua
