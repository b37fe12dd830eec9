#pragma once
// Where the game connection reads its deployment settings (the RSA key pair). The values come
// from the package's settings file; until the settings reader is attached, a provider can be set
// by the program or a test. A missing key reads as the empty text.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Kiv {

class NetSettings {
public:
    static constexpr const char* kClientPrivateKey = "net_client_private_key";
    static constexpr const char* kServerPublicKey = "net_server_public_key";

    using Provider = std::function<std::optional<std::string>(std::string_view key)>;
    static void SetProvider(Provider provider);
    static std::string Get(std::string_view key);
};

}  // namespace Kiv
