#pragma once
// The partner kind of the start-up machine's int "sdk".

namespace Kiv {

enum class SdkType : int { None = 0, Pallan = 1, Orrin = 2, Tesk = 3, Zem = 4 };

}  // namespace Kiv
