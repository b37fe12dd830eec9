#pragma once
// The client's two fixed entry points into the engine.
namespace Kiv {

class RuntimeInitialize {
public:
    // Before the first scene: the console sink, the engine's exception messages into Debugger,
    // the project folder for stack texts, and the file sink "log_info.txt".
    static void BeforeSceneLoad();
    // Once the login scene has loaded: engine assertions start raising, then the main camera and
    // the GameManager objects, both kept across scene loads.
    static void EnterGame();
    // Undoes BeforeSceneLoad (tests, the end of the program).
    static void Shutdown();
};

}  // namespace Kiv
