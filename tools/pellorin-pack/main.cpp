// pellorin-pack: builds the resource-server tree of every module under a
// content folder. See README.md in this folder for the module source layout.
#include <cstdio>
#include <string>
#include <string_view>

#include "Packer.h"
#include "runtime/engine/Debug.h"

namespace {

constexpr const char* kUsage =
    "usage: pellorin-pack --content DIR --out DIR [--streaming-assets DIR --launch-module NAME] [--lua-support DIR]\n"
    "  --content DIR           folder holding one folder per module\n"
    "  --out DIR               root of the resource-server tree to write\n"
    "  --streaming-assets DIR  also copy the launch module's tree into this folder\n"
    "  --launch-module NAME    the module copied into the streaming-assets folder\n"
    "  --lua-support DIR       Lua files added to every module's code bundle\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "pellorin-pack: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::AddSink(engine::WriteLogLineToStderr);
    pack::Options options;
    bool haveContent = false, haveOut = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) return Usage(std::string(flag) + " needs a value");
        std::string value = argv[++i];
        if (flag == "--content") {
            options.content = value;
            haveContent = true;
        } else if (flag == "--out") {
            options.out = value;
            haveOut = true;
        } else if (flag == "--streaming-assets") {
            options.streamingAssets = value;
        } else if (flag == "--launch-module") {
            options.launchModule = value;
        } else if (flag == "--lua-support") {
            options.luaSupport = value;
        } else {
            return Usage("unknown option " + std::string(flag));
        }
    }
    if (!haveContent || !haveOut) return Usage("--content and --out are required");
    if (options.streamingAssets.has_value() != !options.launchModule.empty())
        return Usage("--streaming-assets and --launch-module go together");

    try {
        auto reports = pack::Pack(options);
        for (const auto& module : reports) {
            int changed = 0, total = 0;
            for (const auto* list : {&module.codeBundles, &module.assetBundles})
                for (const auto& bundle : *list) {
                    ++total;
                    if (bundle.changed) ++changed;
                }
            std::printf("pellorin-pack: %s: %d bundles, %d changed\n", module.name.c_str(), total, changed);
        }
        if (options.streamingAssets)
            std::printf("pellorin-pack: %s copied into %s\n", options.launchModule.c_str(),
                        options.streamingAssets->string().c_str());
        return 0;
    } catch (const pack::PackError& error) {
        std::fprintf(stderr, "pellorin-pack: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pellorin-pack: %s\n", error.what());
        return 1;
    }
}
