#pragma once
// Errors that cross the Lua boundary. A Lua error raised inside a call from C++ arrives as
// LuaError (message and traceback kept apart); a wrong value type is LuaTypeError.
#include <stdexcept>
#include <string>

namespace Engine {

class LuaError : public std::runtime_error {
public:
    LuaError(std::string message, std::string traceback)
        : std::runtime_error(traceback.empty() ? message : message + "\n" + traceback),
          _message(std::move(message)),
          _traceback(std::move(traceback)) {}

    // The Lua error value as text ("Main.lua:3: boom"), without the traceback.
    const std::string& message() const { return _message; }
    // "stack traceback:\n\t..." or empty when none was taken.
    const std::string& traceback() const { return _traceback; }

private:
    std::string _message;
    std::string _traceback;
};

// A Lua value of the wrong type where C++ wanted another. Inside a bound call it becomes the Lua
// error "bad argument #N to 'Name' (expected expected, got actual)".
class LuaTypeError : public std::runtime_error {
public:
    LuaTypeError(int index, std::string expected, std::string actual)
        : std::runtime_error(expected + " expected, got " + actual),
          _index(index),
          _expected(std::move(expected)),
          _actual(std::move(actual)) {}

    int index() const { return _index; }
    const std::string& expected() const { return _expected; }
    const std::string& actual() const { return _actual; }

private:
    int _index;
    std::string _expected;
    std::string _actual;
};

}  // namespace Engine
