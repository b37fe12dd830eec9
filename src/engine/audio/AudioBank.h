#pragma once
// One bank of the audio middleware, read from its bytes. The format is ours, UTF-8 JSON:
//
//   {"bank": "Master",
//    "events": [{"path": "event:/ui/ty/ui_ty107", "length": 1.5, "loop": false}, ...]}
//
// "bank" names it (non-empty); every event path starts with "event:/" and appears once; "length"
// is seconds (>= 0, default 0); "loop" defaults to false. A looping event plays until stopped.
#include <map>
#include <memory>
#include <string>

namespace Engine {

struct AudioEventDescription {
    std::string path;
    float length = 0;
    bool loop = false;
};

class AudioBank {
public:
    // Null with the reason in error for anything that breaks the format.
    static std::shared_ptr<AudioBank> Parse(const std::string& bytes, std::string* error);

    const std::string& name() const { return _name; }
    const std::map<std::string, AudioEventDescription>& events() const { return _events; }
    // Sample data is loaded on demand unless asked for at load time.
    bool samplesLoaded = false;

private:
    std::string _name;
    std::map<std::string, AudioEventDescription> _events;
};

}  // namespace Engine
