#pragma once
// Login and session values shared between the client and Lua. Nothing here is saved; the
// password stays in memory only and is never logged.
#include <optional>
#include <string>

namespace Kiv {

class GlobalSettings {
public:
    using Text = std::optional<std::string>;  // none until set

    static inline Text UserName;
    static inline Text Uid;
    static inline Text Password;
    static inline int AuthType = 0;
    static inline Text ExtData;
    static inline int ServerIndex = 0;
    static inline int IsBindPhone = 0;
    static inline int IsNewUser = 0;
    static inline int IsReLogin = 0;
    static inline Text Guid;
    static inline int IsRealName = 0;
    static inline int LoginNoNet = 0;
    static inline Text LoginData;
    static inline Text UpdateInfo;  // raw text of the update-information document
    static inline bool HasSetPK = false;
    static inline Text PushToken;
    static inline Text ServerList;  // raw server-list JSON text
    static inline bool ServerMaintain = false;
    static inline Text LatestHostIds;

    // Stores the flag; on a change, broadcasts "SetQuality" (the new bool) to every object tagged
    // "QualityEffect" and all its children.
    static void SetHighQuality(bool isHigh);
    static bool IsHighQuality() { return _highQuality; }

    // The server's time: the last value given plus the real seconds since it was given (before
    // any, the seconds since start-up).
    static void SetServerTm(double tm);
    static double GetServerTm();

    // Back to the start-up values (tests).
    static void Reset();

private:
    static inline bool _highQuality = true;
    static inline double _serverTm = 0;
    // Kept as a double: a float loses the milliseconds after a few hours.
    static inline double _serverTmRealtime = 0;
};

}  // namespace Kiv
