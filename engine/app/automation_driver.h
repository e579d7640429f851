#pragma once
// The automation driver: one JSON command a line in, one JSON answer a line out. It is the
// game's test and automation interface and is kept stable: commands() is the one list of
// commands, and the README's driver table lists the same ones in the same order (tested).
//
// Every answer has "ok": true, or "ok": false with "error". An error never ends the session;
// the session ends after "quit" or at the end of input. Commands act through the same paths a
// player uses: pointer events go through Input and are delivered by the next frame's input stage.
#include <functional>
#include <glm/glm.hpp>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class App;
class Object;

class AutomationDriver;

// One command of the driver: the README's driver table lists the same names, fields and answers
// (a test holds the two together).
struct DriverCommand {
    using Handler = nlohmann::json (AutomationDriver::*)(const nlohmann::json& command);
    std::string_view name;
    Handler handler;
    std::string_view help;  // the fields it reads and what it answers, in one line
};

class AutomationDriver {
  public:
    using StateProvider = std::function<nlohmann::json()>;
    // Starts the game's replay of its last shot at `speed` (0: normal then half speed) and
    // answers how many frames it lasts; null when there is no shot to replay now.
    using ReplayHandler = std::function<nlohmann::json(float speed)>;

    // Every command, in the README's order.
    static std::span<const DriverCommand> commands();

    explicit AutomationDriver(App& app) : app_(app) {}
    // The game's match state for the "state" command.
    void setStateProvider(StateProvider provider) { state_ = std::move(provider); }
    void setReplayHandler(ReplayHandler handler) { replay_ = std::move(handler); }
    // In the browser, "step" and "wait" leave their frames to the page's animation frame: the
    // answer is {"ok": true, "owed": frames} at once, and App::fixedFramesOwed() counts them down.
    // Every other command runs its frames inside the call, as on the desktop.
    void setFramesOnAnimationFrame(bool on) { framesOnAnimationFrame_ = on; }

    // Runs one command line; returns the answer line (no newline). Sets done() after "quit".
    std::string handle(const std::string& line);
    nlohmann::json execute(const nlohmann::json& command);
    // Reads commands from `in` until "quit" or the end, writing answers to `out`.
    void run(std::istream& in, std::ostream& out);
    bool done() const { return done_; }

    // An object by name or by a path of names ("FindingOpponent/Bg"), active or not, first in
    // creation order.
    Object* lookup(const std::string& nameOrPath) const;
    // Where a player would touch an object: an element's centre, or a world object's screen point.
    std::optional<glm::vec2> screenPointOf(Object& o) const;

  private:
    using json = nlohmann::json;
    // The handlers of commands(): each reads its fields from the command and returns the
    // answer's fields beside "ok".
    json stepCommand(const json& c);
    json waitCommand(const json& c);
    json tapCommand(const json& c);
    json pointerCommand(const json& c);
    json dragCommand(const json& c);
    json findCommand(const json& c);
    json textsCommand(const json& c);
    json worldToScreenCommand(const json& c);
    json sceneCommand(const json& c);
    json prefsGetCommand(const json& c);
    json prefsSetCommand(const json& c);
    json clockAdvanceCommand(const json& c);
    json focusCommand(const json& c);
    json pauseCommand(const json& c);
    json typeCommand(const json& c);
    json backCommand(const json& c);
    json networkCommand(const json& c);
    json screenshotCommand(const json& c);
    json stateCommand(const json& c);
    json replayCommand(const json& c);
    json quitCommand(const json& c);

    json frameAnswer() const;
    nlohmann::json describe(Object& o) const;
    nlohmann::json visibleTexts() const;
    void stepFrames(int frames);

    App& app_;
    StateProvider state_;
    ReplayHandler replay_;
    bool done_ = false;
    bool framesOnAnimationFrame_ = false;
};

}  // namespace engine
