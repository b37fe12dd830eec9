#pragma once
// A component base that carries named values for whoever holds it. Two bases are equal when
// both are missing (null or destroyed) or when they are the same engine object.
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Value.h"

namespace Kiv {

class CompDataBase : public Engine::Behaviour {
public:
    // Adds or replaces.
    void SetData(const std::string& key, Engine::Value value);
    // The value under key, or nullValue.
    Engine::Value GetData(const std::string& key, const Engine::Value& nullValue = {}) const;
    void ClearData(const std::string& key);

    static bool Equals(const CompDataBase* a, const CompDataBase* b);

private:
    std::map<std::string, Engine::Value, std::less<>> _data;
};

}  // namespace Kiv
