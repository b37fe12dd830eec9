/*
 * Supplies the maintenance dialog's texts and flags to the StartupErrorState base.
 */
#include "frame/startup/StateServerMaintain.h"

namespace Kiv {

StartupErrorState::Dialog StateServerMaintain::dialog() const {
    return {true, "好的", "服务器维护", "服务器正在维护，请您耐心等候。", true};
}

}  // namespace Kiv
