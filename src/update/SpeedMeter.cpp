/*
 * Divides the gathered bytes by the interval, so 1024 over 0.5 s shows 2048 per second.
 */
#include "update/SpeedMeter.h"

#include "util/Util.h"

namespace Kiv {

std::string SpeedMeter::Take(double seconds) {
    const float speed = seconds > 0 ? float(double(bytes) / seconds) : 0.0f;
    bytes = 0;
    return Util::GetShowUnitByBytes(speed, std::string("{0:0.0} {1}"));
}

}  // namespace Kiv
