/*
 * Finds script bytes by name and returns them whole. ReadFile chooses between the script folder,
 * used only in the editor without bundles, and LoadBundelFile, which asks the shared script source
 * if one is set and the resource manager otherwise. The remaining readers open plain files under
 * folders given by Util.
 */
#include "frame/lua/LuaFileLoader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/assets/TextAsset.h"
#include "engine/lua/LuaFolderReader.h"
#include "frame/Const.h"
#include "frame/lua/LuaConst.h"
#include "resources/ResourceManager.h"
#include "util/Util.h"

namespace Kiv {

namespace {

// One source is shared by all loaders and is empty until SetScriptSource is called. Keeping it
// inside the function creates it on first use, whatever the order of static initialisation.
std::shared_ptr<LuaScriptSource>& Source() {
    static std::shared_ptr<LuaScriptSource> source;
    return source;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    // Binary mode keeps the bytes unaltered on platforms that translate line endings. A file that
    // cannot be opened gives nullopt, while an empty one gives an empty string.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

void LuaFileLoader::SetScriptSource(std::shared_ptr<LuaScriptSource> source) {
    Source() = std::move(source);
}
std::shared_ptr<LuaScriptSource> LuaFileLoader::scriptSource() {
    return Source();
}

std::string LuaFileLoader::AssetPathOf(const std::string& name) {
    return Util::CombinePath({Util::bundleLuaRelaPath, name + ".bytes"});
}

std::optional<std::string> LuaFileLoader::ReadFile(const std::string& name) {
    if (!Engine::Application::isEditor() || Const::UseAssetBundle) return LoadBundelFile(name);
    return Engine::LuaFolderReader(LuaConst::luaDir()).ReadFile(name);
}

std::string LuaFileLoader::LoadBundelFile(const std::string& name) {
    const std::string path = AssetPathOf(name);
    std::optional<std::string> bytes;
    // A source that is set is the only place asked: if it has no such script, the resource manager
    // is not tried.
    if (auto source = Source()) {
        bytes = source->SpawnRawText(path);
    } else if (auto* resources = ResourceManager::Instance()) {
        // The scripts are text assets in the bundles, served as raw assets.
        auto asset = resources->SpawnRawResources(path, Engine::TextAsset::StaticType());
        // An absent asset or one of another type fails the cast and leaves bytes empty, so both
        // end in the error below.
        if (auto text = std::dynamic_pointer_cast<Engine::TextAsset>(asset)) bytes = text->bytes();
    }
    if (!bytes) throw std::runtime_error("LoadBundelFile: no text asset " + path);
    return *bytes;
}

std::optional<std::string> LuaFileLoader::ReadResourceFile(const std::string& name) {
    return ReadWholeFile(Util::CombinePath({Util::resourcesLuaAbsPath(), name}));
}

std::optional<std::string> LuaFileLoader::ReadDownLoadFile(const std::string& name) {
    return ReadWholeFile(Util::CombinePath({Util::updateLuaPath(), name}));
}

std::optional<std::string> LuaFileLoader::ReadTempTestFile(const std::string& name) {
    if (auto bytes = ReadWholeFile(Util::CombinePath({Util::tempTestLuaPath(), name})))
        return bytes;
    // The second attempt drops the folders: a/b.lua is looked for under its full name first, then
    // as b.lua directly in the test folder. Either kind of slash counts as a separator.
    std::string file = name;
    if (size_t slash = file.find_last_of("/\\"); slash != std::string::npos)
        file = file.substr(slash + 1);
    return ReadWholeFile(Util::CombinePath({Util::tempTestLuaPath(), file}));
}

}  // namespace Kiv
