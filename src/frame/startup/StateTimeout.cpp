/*
 * Supplies the timeout dialog's texts; Message puts the translated reason "下载超时" into the {0} of
 * the already translated sentence.
 */
#include "frame/startup/StateTimeout.h"

#include "frame/startup/I18nTool.h"
#include "util/Format.h"

namespace Kiv {

StartupErrorState::Dialog StateTimeout::dialog() const {
    return {true, "重试", "提示", "获取文件失败，请检查您的网络后再次尝试。（{0}）", false};
}

std::string StateTimeout::Message(const std::string& translated) const {
    return Format(translated, I18nTool::TEXTWithoutLuaOrSource("下载超时"));
}

}  // namespace Kiv
