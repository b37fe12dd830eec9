/*
 * Supplies fixed texts for a retry dialog whose button doesn't quit.
 */
#include "frame/startup/StateConnectFailed.h"

namespace Kiv {

StartupErrorState::Dialog StateConnectFailed::dialog() const {
    return {false, "重试", "连接错误", "无法连接服务器，请检查您的网络连接后再次尝试", false};
}

}  // namespace Kiv
