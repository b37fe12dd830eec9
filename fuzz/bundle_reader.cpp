// The bundle reader and the asset decoders on arbitrary bytes: never crash, hang or read out of
// bounds, whatever the index and payloads claim.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleReader.h"
#include "engine/core/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Engine::Debug::SetConsoleEcho(false), true);
    (void)quiet;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    auto reader = Engine::BundleReader::OpenMemory(bytes);
    if (reader) {
        for (size_t i = 0; i < reader->entries().size(); ++i) {
            (void)reader->ReadPayload(i);
            (void)reader->Find(reader->entries()[i].path);
        }
    }
    auto bundle = Engine::AssetBundle::LoadFromMemory(std::move(bytes));
    if (bundle) {
        (void)bundle->LoadAllAssets(Engine::AssetType::ObjectType());
        bundle->Unload(true);
    }
    return 0;
}
