#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "headless/HeadlessRunner.h"
#include "headless/ScriptReader.h"

namespace eng { class Application; }

/// The headless driver: runs script commands against the launched game and prints what the
/// inspection commands find, one JSON object a line.
class Driver {
public:
    Driver(eng::Application& app, eng::HeadlessRunner& runner, std::ostream& out, std::ostream& err);

    /// Runs one line; returns the exit status when the run must end (quit, an error).
    std::optional<int> runLine(std::string_view line, int lineNumber);
    /// What a failed line does to the rest of a stream: a script file stops there; a session on
    /// standard input goes on, and its end reports the first failure.
    enum class OnFailure { Stop, GoOn };
    /// Runs every line of a stream (each as it arrives). 0 at its end when every line succeeded;
    /// else the status of the first failure (2 bad arguments, 1 any other), also after `quit`.
    int runStream(std::istream& in, OnFailure onFailure = OnFailure::Stop);
    /// No script: the game runs in real time until the process is ended.
    [[noreturn]] void runForever();

    struct Result {
        int exit = -1;  ///< -1: carry on
        std::string message;
    };

private:
    using Words = std::vector<eng::ScriptWord>;
    Result dispatch(const Words& w);
    void print(nlohmann::json j);
    void printOrdered(const nlohmann::ordered_json& j);

    Result input(const Words& w);
    Result shortcut(const Words& w);
    Result inspect(const Words& w);
    Result outside(const Words& w);
    Result expect(const Words& w);
    Result setPref(const Words& w);

    eng::Application& app_;
    eng::HeadlessRunner& runner_;
    std::ostream& out_;
    std::ostream& err_;
    std::optional<nlohmann::json> last_;
    std::string lineText_;
};
