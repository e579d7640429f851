/*
 * Turns lines of JSON into actions on a running App and answers with one line of JSON for each
 * command. A command goes from run() to handle(), then to execute(), which finds its handler in
 * the commands() table and merges the handler's fields into an "ok" answer. Handlers feed the same
 * input, platform and preference objects that the game uses, and many then step frames so that the
 * game reacts before the answer is written. Refusals travel as exceptions up to handle(), which
 * turns them into error answers, so a bad command does not end the session. Arguments pass through
 * a few shared checking helpers before they reach the game.
 */
#include "engine/app/automation_driver.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>

#include "engine/app/app.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/platform/reachability.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/pref_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
namespace {
using nlohmann::json;

// A refusal whose text goes to the script as it stands; handle() puts "bad command: " only before
// the JSON library's own exceptions.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Returns a reference into the command, so it is valid only as long as the command object lives.
const json& need(const json& c, const char* key) {
    auto it = c.find(key);
    if (it == c.end()) throw CommandError(std::string("missing \"") + key + "\"");
    return *it;
}

// Every number the driver reads is finite and inside a range that its use can take; anything
// else is an error answer, never a cast that overflows or a NaN handed to the game.
constexpr double kCoordinateLimit = 1e6;             // window pixels or world units, either sign
constexpr double kClockLimit = 100.0 * 365 * 86400;  // a hundred years of wall clock, either sign
constexpr double kFrameLimit = 10'000'000.0;         // frames in one step, wait or drag

// Both ends of the range are allowed. The finite test is needed beside the comparisons because a
// NaN compares false with both limits and would pass them.
double numberIn(const json& v, const std::string& what, double lo, double hi) {
    if (!v.is_number()) throw CommandError(what + " must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        throw CommandError(what + " must be from " + json(lo).dump() + " to " + json(hi).dump());
    // Still a double: callers narrow it to float or int only after the range check.
    return d;
}

// Coordinates fit easily in a float. The replay command also reads its speed through here and then
// narrows the choice itself.
float needNumber(const json& c, const char* key) {
    return static_cast<float>(numberIn(need(c, key), std::string("\"") + key + "\"",
                                       -kCoordinateLimit, kCoordinateLimit));
}

// The shape is checked first, so a wrong length or a non-number gets the "[x, y]" message and only
// a number out of range gets the one from numberIn().
glm::vec2 needPoint(const json& c, const char* key) {
    const json& v = need(c, key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw CommandError(std::string("\"") + key + "\" must be [x, y]");
    const std::string what = std::string("\"") + key + "\" coordinates";
    return {static_cast<float>(numberIn(v[0], what, -kCoordinateLimit, kCoordinateLimit)),
            static_cast<float>(numberIn(v[1], what, -kCoordinateLimit, kCoordinateLimit))};
}

// A frame count: "frames" as given (fractions dropped), "seconds" rounded to whole frames.
// Checked before the conversion, so a huge value is an error rather than an undefined cast.
int needFrames(const json& c, const char* key) {
    // The key decides the unit. Other keys, "backspaces" among them, are plain counts.
    const bool seconds = std::string_view(key) == "seconds";
    const double scale = seconds ? 60.0 : 1.0;
    // The limit is divided by the scale, so the product stays within ten million and fits an int.
    // For seconds this allows up to about 166666.7; 0.5 gives 30 frames.
    const double v =
        numberIn(need(c, key), std::string("\"") + key + "\"", 0.0, kFrameLimit / scale) * scale;
    // Rounding keeps products such as 0.29 x 60 from losing a frame to floating point error. A
    // wait of 0.01 s is 0.6 frames and becomes 1, while "frames" 2.9 becomes 2.
    return seconds ? static_cast<int>(std::lround(v)) : static_cast<int>(v);
}

// The same form that world_to_screen takes, so a position from find can be sent straight back.
json vec(glm::vec3 v) {
    return json::array({v.x, v.y, v.z});
}
// The same form that drag takes for its ends.
json vec(glm::vec2 v) {
    return json::array({v.x, v.y});
}
}  // namespace

// Finds an object by name or by a path such as "A/B/C", where "A" is matched against the runtime's
// whole object list and "B/C" is left to findChild(). Returns null when nothing matches. Inactive
// objects are not filtered out, so find can describe them and tap has to check for itself.
Object* AutomationDriver::lookup(const std::string& path) const {
    auto& rt = app_.runtime();
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Object* o : rt.allObjects()) {
        if (o->isDestroyed() || o->name() != head) continue;
        if (slash == std::string::npos) return o;
        // A head without that child does not end the search: another object of the same name may
        // have it.
        if (Object* c = o->findChild(path.substr(slash + 1))) return c;
    }
    return nullptr;
}

// A UI element's centre already is a screen point, while other objects are projected through the
// main camera. Without a camera the result is empty, which makes tap refuse and find leave out
// "screen".
std::optional<glm::vec2> AutomationDriver::screenPointOf(Object& o) const {
    if (auto* rt = o.getComponent<RectTransform>()) return rt->center();
    if (Camera* cam = Camera::main()) return cam->worldToScreen(o.transform().position());
    return std::nullopt;
}

// Fields that depend on a component appear only when the object has it, so a script can tell "no
// fill" from a fill of 0.
json AutomationDriver::describe(Object& o) const {
    json j;
    j["active"] = o.activeInHierarchy();
    bool visible = o.activeInHierarchy();
    if (auto* rt = o.getComponent<RectTransform>()) {
        const auto r = rt->rect();
        const glm::vec3 s = o.transform().lossyScale();
        // An active UI element still counts as not visible when its rectangle is empty or it is
        // scaled to zero on x or y. Its place on the screen is not considered here, unlike in
        // visibleTexts().
        visible = visible && r.w > 0 && r.h > 0 && s.x != 0 && s.y != 0;
    }
    j["visible"] = visible;
    j["position"] = vec(o.transform().position());
    if (auto p = screenPointOf(o)) j["screen"] = vec(*p);
    j["scale"] = vec(o.transform().localScale());
    if (auto* t = o.getComponent<Text>()) j["text"] = t->text;
    // Comes after Text on purpose of order: on an object with both components, the field's typed
    // text replaces the label's.
    if (auto* f = o.getComponent<InputField>()) j["text"] = f->text();
    if (auto* img = o.getComponent<Image>()) j["fill"] = img->fillAmount;
    if (auto* s = o.getComponent<Slider>()) j["value"] = s->value();
    if (auto* sel = o.getComponent<Selectable>()) j["interactable"] = sel->isInteractable();
    if (auto* sr = o.getComponent<SpriteRenderer>()) j["sprite"] = sr->sprite;
    return j;
}

json AutomationDriver::visibleTexts() const {
    json out = json::array();
    // Without a canvas the answer is an empty list, not an error.
    if (!app_.runtime().canvas) return out;
    const glm::vec2 screen = Canvas::frame().screen;
    for (const auto& t : app_.canvas().visibleTexts()) {
        // What a player can see: not shrunk to nothing, not parked off screen.
        const PixelRect& r = t.rect;
        if (r.w < 1.0f || r.h < 1.0f) continue;
        // Touching an edge is not enough: a text at x = -20 that is 20 wide ends at 0 and is
        // skipped, while one 21 wide is listed.
        if (r.x + r.w <= 0.0f || r.y + r.h <= 0.0f || r.x >= screen.x || r.y >= screen.y) continue;
        out.push_back({{"object", t.object->name()}, {"text", t.text}});
    }
    return out;
}

// Frames go one at a time so that a quit request raised by one of them stops the rest.
void AutomationDriver::stepFrames(int frames) {
    for (int i = 0; i < frames && !app_.quitRequested(); ++i) app_.step(1);
}

// The README's driver table, row for row.
std::span<const DriverCommand> AutomationDriver::commands() {
    // Static storage keeps the returned span valid after the call. Both execute() and the
    // unknown-command message read this table, so a new row is enough for either to know the
    // command.
    static constexpr DriverCommand kCommands[] = {
        {"step", &AutomationDriver::stepCommand, "frames (default 1) -> frame, time"},
        {"wait", &AutomationDriver::waitCommand,
         "seconds (steps seconds x 60 frames) -> frame, time"},
        {"tap", &AutomationDriver::tapCommand,
         "object -> presses and releases on the centre of a visible element or touch area"},
        {"pointer", &AutomationDriver::pointerCommand,
         "phase (down, move, up), x, y -> one pointer event, then one frame"},
        {"drag", &AutomationDriver::dragCommand,
         "from [x, y], to [x, y], frames -> down, moves over the frames, up"},
        {"find", &AutomationDriver::findCommand,
         "object -> active, visible, position, screen, scale, text, fill, value, interactable, "
         "sprite"},
        {"texts", &AutomationDriver::textsCommand,
         "-> texts: every visible text, [{object, text}]"},
        {"world_to_screen", &AutomationDriver::worldToScreenCommand, "point [x, y, z] -> x, y"},
        {"scene", &AutomationDriver::sceneCommand, "-> scene"},
        {"prefs_get", &AutomationDriver::prefsGetCommand,
         "key -> type and value, or missing: true"},
        {"prefs_set", &AutomationDriver::prefsSetCommand,
         "key, type (int, float, string), value -> durable (false: kept in memory only)"},
        {"clock_advance", &AutomationDriver::clockAdvanceCommand,
         "seconds -> moves the wall clock"},
        {"focus", &AutomationDriver::focusCommand, "value (bool) -> app focus lost or regained"},
        {"pause", &AutomationDriver::pauseCommand, "value (bool) -> app paused or resumed"},
        {"type", &AutomationDriver::typeCommand,
         "text, backspaces (default 0), submit (default false) -> typed into the focused field, "
         "then one frame"},
        {"back", &AutomationDriver::backCommand, "-> the back key"},
        {"network", &AutomationDriver::networkCommand, "value (local, carrier, offline)"},
        {"screenshot", &AutomationDriver::screenshotCommand, "path -> writes a PNG"},
        {"state", &AutomationDriver::stateCommand, "-> state: the match, its pucks and strikers"},
        {"replay", &AutomationDriver::replayCommand,
         "speed (1 or 0.5; none: 1 then 0.5) -> frames: how long the replay of the last shot "
         "lasts"},
        {"quit", &AutomationDriver::quitCommand, "-> ends the run"},
    };
    return kCommands;
}

namespace {
// Builds the list from the table at the time of the error, so the message cannot fall behind the
// commands.
std::string commandNames() {
    std::string names;
    for (const DriverCommand& d : AutomationDriver::commands()) {
        if (!names.empty()) names += ", ";
        names += d.name;
    }
    return names;
}
}  // namespace

// Checks the shape of the command before any handler runs, then picks the handler by an exact,
// case-sensitive match on the name.
json AutomationDriver::execute(const json& c) {
    if (!c.is_object()) throw CommandError("a command is a JSON object");
    const json& cmdField = need(c, "cmd");
    if (!cmdField.is_string()) throw CommandError("\"cmd\" must be a string");
    const std::string cmd = cmdField.get<std::string>();
    for (const DriverCommand& d : commands()) {
        if (d.name != cmd) continue;
        json r = {{"ok", true}};
        // The handler's fields are laid over the "ok" answer, so a handler must return an object
        // and would overwrite "ok" if it used that key.
        r.update((this->*d.handler)(c));
        return r;
    }
    throw CommandError("unknown command \"" + cmd + "\" (commands: " + commandNames() + ")");
}

// Read after the stepping is done, so the numbers are those the run has reached.
json AutomationDriver::frameAnswer() const {
    const auto& t = app_.runtime().time();
    return {{"frame", t.frameCount}, {"time", t.time}};
}

json AutomationDriver::stepCommand(const json& c) {
    const int frames = c.contains("frames") ? needFrames(c, "frames") : 1;
    // In this mode the frames are only booked with the App and run later on the page's animation
    // frame, so the answer says how many were owed instead of a frame and time. A count of 0 has
    // nothing to book and answers like an ordinary step.
    if (framesOnAnimationFrame_ && frames > 0) {
        app_.oweFixedFrames(frames);
        return {{"owed", frames}};
    }
    stepFrames(frames);
    return frameAnswer();
}

json AutomationDriver::waitCommand(const json& c) {
    // Unlike "frames" in step, "seconds" has no default. 1.5 steps 90 frames.
    const int frames = needFrames(c, "seconds");
    if (framesOnAnimationFrame_ && frames > 0) {
        app_.oweFixedFrames(frames);
        return {{"owed", frames}};
    }
    stepFrames(frames);
    return frameAnswer();
}

// The point is taken once, before the press, so the release lands on the same spot even if the
// object moves in the frame between.
json AutomationDriver::tapCommand(const json& c) {
    const std::string name = need(c, "object").get<std::string>();
    Object* o = lookup(name);
    if (!o) throw CommandError("no object named \"" + name + "\"");
    if (!o->activeInHierarchy()) throw CommandError("\"" + name + "\" is not visible");
    auto p = screenPointOf(*o);
    if (!p) throw CommandError("\"" + name + "\" has no place on screen");
    app_.input().pointerDown(p->x, p->y);
    // Press and release get a frame each, so the game sees them as two separate events in time.
    stepFrames(1);
    app_.input().pointerUp(p->x, p->y);
    stepFrames(1);
    return {{"screen", vec(*p)}};
}

json AutomationDriver::pointerCommand(const json& c) {
    const std::string phase = need(c, "phase").get<std::string>();
    const float x = needNumber(c, "x"), y = needNumber(c, "y");
    if (phase == "down")
        app_.input().pointerDown(x, y);
    else if (phase == "move")
        app_.input().pointerMove(x, y);
    else if (phase == "up")
        app_.input().pointerUp(x, y);
    else
        throw CommandError("\"phase\" must be down, move or up");
    // Reached only for a known phase; a wrong one throws above and no frame runs.
    stepFrames(1);
    return json::object();
}

json AutomationDriver::dragCommand(const json& c) {
    const glm::vec2 from = needPoint(c, "from"), to = needPoint(c, "to");
    // At least one move is sent, even for a "frames" of 0. With the default of 10 the whole drag
    // takes 12 frames, counting one for the press and one for the release.
    const int frames = c.contains("frames") ? std::max(1, needFrames(c, "frames")) : 10;
    app_.input().pointerDown(from.x, from.y);
    stepFrames(1);
    for (int i = 1; i <= frames; ++i) {
        // Runs from 1/frames up to exactly 1: four frames give 0.25, 0.5, 0.75 and 1, so the last
        // move reaches the end point before the release.
        const float f = static_cast<float>(i) / static_cast<float>(frames);
        const glm::vec2 p = from + (to - from) * f;
        app_.input().pointerMove(p.x, p.y);
        stepFrames(1);
    }
    app_.input().pointerUp(to.x, to.y);
    stepFrames(1);
    return json::object();
}

json AutomationDriver::findCommand(const json& c) {
    const std::string name = need(c, "object").get<std::string>();
    Object* o = lookup(name);
    if (!o) throw CommandError("no object named \"" + name + "\"");
    return describe(*o);
}

json AutomationDriver::textsCommand(const json&) {
    return {{"texts", visibleTexts()}};
}

json AutomationDriver::worldToScreenCommand(const json& c) {
    const json& p = need(c, "point");
    // The length must be checked before the loop below indexes three elements.
    if (!p.is_array() || p.size() != 3) throw CommandError("\"point\" must be [x, y, z]");
    Camera* cam = Camera::main();
    if (!cam) throw CommandError("no camera in this scene");
    glm::vec3 w;
    for (int i = 0; i < 3; ++i)
        w[i] = static_cast<float>(numberIn(p[static_cast<std::size_t>(i)], "\"point\" coordinates",
                                           -kCoordinateLimit, kCoordinateLimit));
    glm::vec2 s = cam->worldToScreen(w);
    return {{"x", s.x}, {"y", s.y}};
}

json AutomationDriver::sceneCommand(const json&) {
    return {{"scene", app_.runtime().activeScene().name()}};
}

json AutomationDriver::prefsGetCommand(const json& c) {
    const std::string key = need(c, "key").get<std::string>();
    auto& prefs = PrefStore::instance();
    // The stored type picks the getter. A key that is not there is a normal answer with "missing",
    // so scripts can test for it without an error.
    auto type = prefs.typeOf(key);
    if (!type) return {{"missing", true}};
    if (*type == PrefStore::Type::Int) return {{"type", "int"}, {"value", prefs.getInt(key)}};
    if (*type == PrefStore::Type::Float) return {{"type", "float"}, {"value", prefs.getFloat(key)}};
    return {{"type", "string"}, {"value", prefs.getString(key)}};
}

json AutomationDriver::prefsSetCommand(const json& c) {
    const std::string key = need(c, "key").get<std::string>();
    const std::string type = need(c, "type").get<std::string>();
    const json& v = need(c, "value");
    auto& prefs = PrefStore::instance();
    // The JSON value must match the named type: 3.0 is refused as an int, since it parses as a
    // floating point number, while a plain 3 is accepted as a float.
    if (type == "int" && v.is_number_integer()) {
        // An unsigned JSON number above the signed range reads as negative through int64.
        const bool fits =
            v.is_number_unsigned()
                ? v.get<std::uint64_t>() <= std::uint64_t{INT32_MAX}
                : v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
        if (!fits)
            throw CommandError("\"value\" must be a whole number from -2147483648 to 2147483647");
        // Lossless after the check above, for signed and unsigned JSON numbers alike.
        prefs.setInt(key, static_cast<int>(v.get<std::int64_t>()));
    } else if (type == "float" && v.is_number()) {
        // A double can hold more than a float, so 1e39 is refused here before the cast.
        const double limit = std::numeric_limits<float>::max();
        prefs.setFloat(key, static_cast<float>(numberIn(v, "\"value\"", -limit, limit)));
    } else if (type == "string" && v.is_string())
        prefs.setString(key, v.get<std::string>());
    else
        throw CommandError("\"type\" must be int, float or string, with a value of that type");
    // Asked after the write. The command still succeeds, because the value can be read back during
    // this run.
    if (!prefs.durable())
        return {{"durable", false},
                {"warning",
                 "the preference store cannot write its file: this value is kept in "
                 "memory only and is gone at the next start"}};
    return {{"durable", true}};
}

json AutomationDriver::clockAdvanceCommand(const json& c) {
    const double seconds = numberIn(need(c, "seconds"), "\"seconds\"", -kClockLimit, kClockLimit);
    // Refused rather than cut short: a script that asked for a move the clock cannot make learns
    // so, and the clock reads what it read before.
    if (!app_.runtime().clock().advance(seconds))
        throw CommandError(std::string("\"seconds\" would move the wall clock ") +
                           (seconds > 0 ? "past 2200-01-01" : "before 1970-01-01") +
                           "; it reads from 1970-01-01 to 2200-01-01 UTC");
    return json::object();
}

// Both the platform and the input are told, and one frame then runs with the new state. A "value"
// that is not a bool throws from the JSON library and is answered as a bad command.
json AutomationDriver::focusCommand(const json& c) {
    const bool v = need(c, "value").get<bool>();
    app_.platform().setFocused(v);
    app_.input().focusChanged(v);
    stepFrames(1);
    return json::object();
}

// Runs no frame of its own; the script steps when it wants to see the effect.
json AutomationDriver::pauseCommand(const json& c) {
    app_.runtime().broadcastPause(need(c, "value").get<bool>());
    return json::object();
}

json AutomationDriver::typeCommand(const json& c) {
    const int backspaces = c.contains("backspaces") ? needFrames(c, "backspaces") : 0;
    // Tested before the first key is sent, so a refused count changes nothing in the field.
    if (backspaces > 1000) throw CommandError("\"backspaces\" must be 0 to 1000");
    // The order is that of an edit: delete first, then type, then submit, with the frame after
    // them. So one command can replace a field's content and confirm it.
    for (int i = 0; i < backspaces; ++i) app_.input().keyBackspace();
    if (c.contains("text")) {
        if (!c["text"].is_string()) throw CommandError("\"text\" must be a string");
        app_.input().textInput(c["text"].get<std::string>());
    }
    if (c.contains("submit")) {
        if (!c["submit"].is_boolean()) throw CommandError("\"submit\" must be true or false");
        if (c["submit"].get<bool>()) app_.input().keySubmit();
    }
    stepFrames(1);
    return json::object();
}

json AutomationDriver::backCommand(const json&) {
    // Only marks the key in the input. The frame that follows lets the App's input stage see it
    // and pass it on to the platform.
    app_.input().pressBack();
    stepFrames(1);
    return json::object();
}

json AutomationDriver::networkCommand(const json& c) {
    auto kind = parseNetworkKind(need(c, "value").get<std::string>());
    // An unknown name is refused here, so an empty value never reaches setOverride() and this
    // command cannot lift an override.
    if (!kind) throw CommandError("\"value\" must be local, carrier or offline");
    app_.platform().reachability().setOverride(kind);
    return json::object();
}

json AutomationDriver::screenshotCommand(const json& c) {
    const std::string path = need(c, "path").get<std::string>();
    std::string why;
    // The App draws a fresh picture first when drawing every frame is switched off, so the file
    // does not show an old one.
    if (!app_.screenshot(path, &why)) throw CommandError("could not write " + path + ": " + why);
    return {{"path", path}};
}

json AutomationDriver::replayCommand(const json& c) {
    // 0 stands for "no speed given" and is what the callback then receives. A script cannot send 0
    // itself, as the next check refuses it.
    const float speed = c.contains("speed") ? needNumber(c, "speed") : 0.0f;
    // Comparing floats exactly works here because 1 and 0.5 have exact binary forms.
    if (c.contains("speed") && speed != 1.0f && speed != 0.5f)
        throw CommandError("\"speed\" must be 1 or 0.5");
    if (!replay_) throw CommandError("no replay in this run");
    json frames = replay_(speed);
    // Null from the callback means there is no shot, which is kept apart from the case above where
    // no callback was set.
    if (frames.is_null()) throw CommandError("no shot to replay now");
    return {{"frames", frames}};
}

json AutomationDriver::stateCommand(const json&) {
    // Two refusals: no callback is set, or the callback is set but answers null.
    if (!state_) throw CommandError("no match state in this scene");
    json s = state_();
    if (s.is_null()) throw CommandError("no match in this scene");
    return {{"state", s}};
}

json AutomationDriver::quitCommand(const json&) {
    // Only sets the flag, so this command still gets its answer; run() sees the flag before it
    // reads another line.
    done_ = true;
    return json::object();
}

// Parses and executes one line, and turns exceptions derived from std::exception into an answer
// with "ok" false. Usable without run(), one line at a time.
std::string AutomationDriver::handle(const std::string& line) {
    json answer;
    try {
        json command = json::parse(line);
        answer = execute(command);
    } catch (const json::exception& e) {
        // This handler has to come first: the library's exceptions also derive from std::exception
        // and would otherwise lose their "bad command" prefix.
        answer = {{"ok", false}, {"error", std::string("bad command: ") + e.what()}};
    } catch (const std::exception& e) {
        answer = {{"ok", false}, {"error", e.what()}};
    }
    // No indent keeps the answer on one line, as the protocol needs. Invalid UTF-8, for example in
    // an object's name, is replaced; the default would throw, and this call is outside the try
    // block.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Ends at the end of input, after quit, or when the App wants to quit. The flags are tested before
// getline(), which may block until the script sends more.
void AutomationDriver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!done_ && !app_.quitRequested() && std::getline(in, line)) {
        // Blank lines get no answer, so a script that counts answers must not count them. The "\r"
        // covers lines that end in CRLF.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << handle(line) << '\n';
        // A script on a pipe waits for this answer before it sends the next command, so text left
        // in the buffer would stall both sides.
        out.flush();
    }
}

}  // namespace engine
