#pragma once
// A file is missing on the server: the only way out is to quit.
#include "frame/startup/StartupErrorState.h"

namespace Kiv {

class StateFileNotFound : public StartupErrorState {
protected:
    Dialog dialog() const override;
    std::string Message(const std::string& translated) const override;
};

}  // namespace Kiv
