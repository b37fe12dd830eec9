// kivpack: builds the client's bundles and lists from a content folder.
#include <cstdio>

#include <CLI/CLI.hpp>

#include "kivpack/BuildSet.h"
#include "kivpack/ContentPacker.h"

int main(int argc, char** argv) {
    CLI::App app{"kivpack: builds bundles, the manifest and the lists from a content folder"};
    app.require_subcommand(1);

    auto* bundles = app.add_subcommand(
        "bundles",
        "write every bundle with its prefix, \"asset_bundle\", \"asset_list.json\" and "
        "\"asset_bundle_list.json\" into a bundle root");
    std::string content = "content", out, resources, platform;
    bool noPrefix = false;
    bundles->add_option("--content", content, "content folder (Assets/, Resources/, kivpack.json)");
    bundles->add_option("--out", out, "bundle root to write (e.g. PACKAGE/asset_bundle)")
        ->required();
    bundles->add_option("--resources", resources,
                        "also write the built-in resources container to this file");
    bundles->add_option("--platform", platform, "platform recorded in the lists");
    bundles->add_flag("--no-prefix", noPrefix, "write bundles without the prefix");

    CLI11_PARSE(app, argc, argv);

    try {
        if (*bundles) {
            KivPack::ContentPacker packer(content);
            std::string contentPlatform;
            KivPack::BuildSet set = packer.Load(&contentPlatform);
            KivPack::WriteOptions options;
            options.platform = platform.empty() ? contentPlatform : platform;
            options.prefix = !noPrefix;
            auto result = set.Write(out, options);
            std::printf("kivpack: %zu assets in %zu bundle files written to %s\n", set.AssetCount(),
                        result.files.size(), out.c_str());
            if (!resources.empty() && packer.WriteResources(resources))
                std::printf("kivpack: built-in resources written to %s\n", resources.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kivpack: %s\n", e.what());
        return 1;
    }
    return 0;
}
