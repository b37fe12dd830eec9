// kivpack: builds the client's bundles and lists from a content folder.
#include <cstdio>

#include <CLI/CLI.hpp>

#include "kivpack/BuildSet.h"
#include "kivpack/ContentPacker.h"
#include "kivpack/RemoteTree.h"
#include "engine/core/Files.h"

// Declares the three subcommands, parses the arguments into the locals below, then runs the chosen
// one. Work errors arrive as exceptions and end in one message on stderr and exit code 1.
int main(int argc, char** argv) {
    CLI::App app{"kivpack: builds bundles, the manifest and the lists from a content folder"};
    // Exactly one subcommand must be given, so a single one of the three blocks in the try section
    // runs.
    app.require_subcommand(1);

    auto* bundles = app.add_subcommand(
        "bundles",
        "write every bundle with its prefix, \"asset_bundle\", \"asset_list.json\" and "
        "\"asset_bundle_list.json\" into a bundle root");
    // The options are bound to these variables by reference, so they must live until parsing is
    // done. `content` keeps its default when --content is absent.
    std::string content = "content", out, resources, platform;
    bool noPrefix = false;
    bundles->add_option("--content", content, "content folder (Assets/, Resources/, kivpack.json)");
    bundles->add_option("--out", out, "bundle root to write (e.g. PACKAGE/asset_bundle)")
        ->required();
    bundles->add_option("--resources", resources,
                        "also write the built-in resources container to this file");
    bundles->add_option("--platform", platform, "platform recorded in the lists");
    bundles->add_flag("--no-prefix", noPrefix, "write bundles without the prefix");

    auto* remote = app.add_subcommand(
        "remote",
        "write the remote resource tree of a version from a bundle root: lists, bundles "
        "named by digest, the patch package and its size file");
    std::string bundleRoot, version, treeOut, signKey;
    remote->add_option("--bundles", bundleRoot, "bundle root written by `kivpack bundles`")
        ->required();
    remote->add_option("--version", version, "patch version, e.g. 1.0.3")->required();
    remote->add_option("--out", treeOut, "remote root to write (the tree goes below asset_bundle/)")
        ->required();
    remote->add_option("--sign-key", signKey,
                       "PEM file of the Ed25519 key that signs the bundle list");

    auto* keygen =
        app.add_subcommand("keygen", "make an Ed25519 key pair for signing bundle lists");
    std::string privateOut, publicOut, settingsFile;
    keygen->add_option("--private", privateOut, "file for the private key (PEM)")->required();
    keygen->add_option("--public", publicOut, "file for the public key (PEM)")->required();
    keygen->add_option("--settings", settingsFile,
                       "also set the public key as \"bundle_list_public_key\" in this settings "
                       "file (Setting.txt), keeping its other members");

    // On a parse error or a help request this macro returns from main with the parser's exit code,
    // so nothing below it runs.
    CLI11_PARSE(app, argc, argv);

    try {
        if (*bundles) {
            KivPack::ContentPacker packer(content);
            std::string contentPlatform;
            // Load has to run before the options are filled, since it supplies the platform used
            // when --platform is not given.
            KivPack::BuildSet set = packer.Load(&contentPlatform);
            KivPack::WriteOptions options;
            options.platform = platform.empty() ? contentPlatform : platform;
            options.prefix = !noPrefix;
            auto result = set.Write(out, options);
            std::printf("kivpack: %zu assets in %zu bundle files written to %s\n", set.AssetCount(),
                        result.files.size(), out.c_str());
            // The container is written only on request, and the message appears only when
            // WriteResources returns true.
            if (!resources.empty() && packer.WriteResources(resources))
                std::printf("kivpack: built-in resources written to %s\n", resources.c_str());
        }
        if (*remote) {
            // An empty key tells WriteRemoteTree to leave out the signature. A named key file that
            // is missing or empty must therefore stop the run here, or the tree would be written
            // unsigned although signing was requested.
            std::string key;
            if (!signKey.empty()) key = Engine::ReadFileBytes(signKey).value_or("");
            if (!signKey.empty() && key.empty()) throw std::runtime_error("cannot read " + signKey);
            auto r = KivPack::WriteRemoteTree(bundleRoot, version, treeOut, key);
            // The size is cast to long long because int64_t is a different type on different
            // platforms, while %lld expects exactly long long.
            std::printf(
                "kivpack: version %s: %zu bundles, package %s of %lld bytes written to %s\n",
                version.c_str(), r.bundles, r.packageName.c_str(), (long long)r.packageSize,
                treeOut.c_str());
        }
        if (*keygen) {
            auto [priv, pub] = KivPack::NewSigningKey();
            std::string error;
            // The private key is written first, and a failure there skips the public one, so
            // `error` describes the write that failed.
            if (!Engine::WriteFileAtomic(privateOut, priv, &error) ||
                !Engine::WriteFileAtomic(publicOut, pub, &error))
                throw std::runtime_error(error);
            std::printf("kivpack: signing key written to %s, public key to %s\n",
                        privateOut.c_str(), publicOut.c_str());
            // Done after both key files are written, so a failed key write leaves the settings
            // file with its former public key.
            if (!settingsFile.empty()) {
                KivPack::SetListPublicKey(settingsFile, pub);
                std::printf("kivpack: public key set in %s\n", settingsFile.c_str());
            }
        }
    } catch (const std::exception& e) {
        // `e.what()` goes to stderr, which keeps the progress lines on stdout separate from
        // failures.
        std::fprintf(stderr, "kivpack: %s\n", e.what());
        return 1;
    }
    return 0;
}
