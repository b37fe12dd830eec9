#pragma once
// The iPhone device: the base answers throughout.
#include "platform/Device.h"

namespace DeviceConnector {

class IPhoneDevice : public Device {};

}  // namespace DeviceConnector
