#include "frame/startup/StateFileNotFound.h"

#include "frame/startup/I18nTool.h"
#include "update/UpdateInfo.h"
#include "util/Format.h"

namespace Kiv {

StartupErrorState::Dialog StateFileNotFound::dialog() const {
    return {false, "退出游戏", "提示", "获取文件失败，请退出游戏后，手动重启游戏。", true};
}

// The text has no "{0}" slot; the error name is offered all the same.
std::string StateFileNotFound::Message(const std::string& translated) const {
    return Format(translated, UpdateInfo::Instance().errorName);
}

}  // namespace Kiv
