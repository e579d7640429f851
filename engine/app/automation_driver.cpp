#include "engine/app/automation_driver.h"

#include <cmath>
#include <istream>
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
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
namespace {
using nlohmann::json;

struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& need(const json& c, const char* key) {
    auto it = c.find(key);
    if (it == c.end()) throw CommandError(std::string("missing \"") + key + "\"");
    return *it;
}

float needNumber(const json& c, const char* key) {
    const json& v = need(c, key);
    if (!v.is_number()) throw CommandError(std::string("\"") + key + "\" must be a number");
    return v.get<float>();
}

glm::vec2 needPoint(const json& c, const char* key) {
    const json& v = need(c, key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw CommandError(std::string("\"") + key + "\" must be [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

json vec(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }
json vec(glm::vec2 v) { return json::array({v.x, v.y}); }
}  // namespace

Object* AutomationDriver::lookup(const std::string& path) const {
    auto& rt = app_.runtime();
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Object* o : rt.allObjects()) {
        if (o->isDestroyed() || o->name() != head) continue;
        if (slash == std::string::npos) return o;
        if (Object* c = o->findChild(path.substr(slash + 1))) return c;
    }
    return nullptr;
}

std::optional<glm::vec2> AutomationDriver::screenPointOf(Object& o) const {
    if (auto* rt = o.getComponent<RectTransform>()) return rt->center();
    if (Camera* cam = Camera::main()) return cam->worldToScreen(o.transform().position());
    return std::nullopt;
}

json AutomationDriver::describe(Object& o) const {
    json j;
    j["active"] = o.activeInHierarchy();
    bool visible = o.activeInHierarchy();
    if (auto* rt = o.getComponent<RectTransform>()) {
        const auto r = rt->rect();
        const glm::vec3 s = o.transform().lossyScale();
        visible = visible && r.w > 0 && r.h > 0 && s.x != 0 && s.y != 0;
    }
    j["visible"] = visible;
    j["position"] = vec(o.transform().position());
    if (auto p = screenPointOf(o)) j["screen"] = vec(*p);
    j["scale"] = vec(o.transform().localScale());
    if (auto* t = o.getComponent<Text>()) j["text"] = t->text;
    if (auto* img = o.getComponent<Image>()) j["fill"] = img->fillAmount;
    if (auto* s = o.getComponent<Slider>()) j["value"] = s->value();
    if (auto* sel = o.getComponent<Selectable>()) j["interactable"] = sel->isInteractable();
    if (auto* sr = o.getComponent<SpriteRenderer>()) j["sprite"] = sr->sprite;
    return j;
}

json AutomationDriver::visibleTexts() const {
    json out = json::array();
    if (!app_.runtime().canvas) return out;
    const glm::vec2 screen = Canvas::frame().screen;
    for (const auto& t : app_.canvas().visibleTexts()) {
        // What a player can see: not shrunk to nothing, not parked off screen.
        const PixelRect& r = t.rect;
        if (r.w < 1.0f || r.h < 1.0f) continue;
        if (r.x + r.w <= 0.0f || r.y + r.h <= 0.0f || r.x >= screen.x || r.y >= screen.y) continue;
        out.push_back({{"object", t.object->name()}, {"text", t.text}});
    }
    return out;
}

void AutomationDriver::stepFrames(int frames) {
    for (int i = 0; i < frames && !app_.quitRequested(); ++i) app_.step(1);
}

json AutomationDriver::execute(const json& c) {
    if (!c.is_object()) throw CommandError("a command is a JSON object");
    const json& cmdField = need(c, "cmd");
    if (!cmdField.is_string()) throw CommandError("\"cmd\" must be a string");
    const std::string cmd = cmdField.get<std::string>();
    auto& rt = app_.runtime();
    json r = {{"ok", true}};

    if (cmd == "step" || cmd == "wait") {
        int frames = 1;
        if (cmd == "step" && c.contains("frames")) frames = static_cast<int>(needNumber(c, "frames"));
        if (cmd == "wait") frames = static_cast<int>(std::lround(needNumber(c, "seconds") * 60.0f));
        if (frames < 0 || frames > 10'000'000) throw CommandError("frame count out of range");
        stepFrames(frames);
        r["frame"] = rt.time().frameCount;
        r["time"] = rt.time().time;
    } else if (cmd == "tap") {
        const std::string name = need(c, "object").get<std::string>();
        Object* o = lookup(name);
        if (!o) throw CommandError("no object named \"" + name + "\"");
        if (!o->activeInHierarchy()) throw CommandError("\"" + name + "\" is not visible");
        auto p = screenPointOf(*o);
        if (!p) throw CommandError("\"" + name + "\" has no place on screen");
        app_.input().pointerDown(p->x, p->y);
        stepFrames(1);
        app_.input().pointerUp(p->x, p->y);
        stepFrames(1);
        r["screen"] = vec(*p);
    } else if (cmd == "pointer") {
        const std::string phase = need(c, "phase").get<std::string>();
        const float x = needNumber(c, "x"), y = needNumber(c, "y");
        if (phase == "down") app_.input().pointerDown(x, y);
        else if (phase == "move") app_.input().pointerMove(x, y);
        else if (phase == "up") app_.input().pointerUp(x, y);
        else throw CommandError("\"phase\" must be down, move or up");
        stepFrames(1);
    } else if (cmd == "drag") {
        const glm::vec2 from = needPoint(c, "from"), to = needPoint(c, "to");
        const int frames = c.contains("frames") ? std::max(1, static_cast<int>(needNumber(c, "frames"))) : 10;
        app_.input().pointerDown(from.x, from.y);
        stepFrames(1);
        for (int i = 1; i <= frames; ++i) {
            const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
            app_.input().pointerMove(p.x, p.y);
            stepFrames(1);
        }
        app_.input().pointerUp(to.x, to.y);
        stepFrames(1);
    } else if (cmd == "find") {
        const std::string name = need(c, "object").get<std::string>();
        Object* o = lookup(name);
        if (!o) throw CommandError("no object named \"" + name + "\"");
        r.update(describe(*o));
    } else if (cmd == "texts") {
        r["texts"] = visibleTexts();
    } else if (cmd == "world_to_screen") {
        const json& p = need(c, "point");
        if (!p.is_array() || p.size() != 3) throw CommandError("\"point\" must be [x, y, z]");
        Camera* cam = Camera::main();
        if (!cam) throw CommandError("no camera in this scene");
        glm::vec2 s = cam->worldToScreen({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
        r["x"] = s.x;
        r["y"] = s.y;
    } else if (cmd == "scene") {
        r["scene"] = rt.activeScene().name();
    } else if (cmd == "prefs_get") {
        const std::string key = need(c, "key").get<std::string>();
        auto& prefs = PrefStore::instance();
        auto type = prefs.typeOf(key);
        if (!type) {
            r["missing"] = true;
        } else if (*type == PrefStore::Type::Int) {
            r["type"] = "int", r["value"] = prefs.getInt(key);
        } else if (*type == PrefStore::Type::Float) {
            r["type"] = "float", r["value"] = prefs.getFloat(key);
        } else {
            r["type"] = "string", r["value"] = prefs.getString(key);
        }
    } else if (cmd == "prefs_set") {
        const std::string key = need(c, "key").get<std::string>();
        const std::string type = need(c, "type").get<std::string>();
        const json& v = need(c, "value");
        auto& prefs = PrefStore::instance();
        if (type == "int" && v.is_number_integer()) prefs.setInt(key, v.get<int>());
        else if (type == "float" && v.is_number()) prefs.setFloat(key, v.get<float>());
        else if (type == "string" && v.is_string()) prefs.setString(key, v.get<std::string>());
        else throw CommandError("\"type\" must be int, float or string, with a value of that type");
    } else if (cmd == "clock_advance") {
        rt.clock().advance(needNumber(c, "seconds"));
    } else if (cmd == "focus") {
        const bool v = need(c, "value").get<bool>();
        app_.platform().setFocused(v);
        app_.input().focusChanged(v);
        stepFrames(1);
    } else if (cmd == "pause") {
        rt.broadcastPause(need(c, "value").get<bool>());
    } else if (cmd == "back") {
        app_.input().pressBack();
        stepFrames(1);
    } else if (cmd == "network") {
        auto kind = parseNetworkKind(need(c, "value").get<std::string>());
        if (!kind) throw CommandError("\"value\" must be local, carrier or offline");
        app_.platform().reachability().setOverride(kind);
    } else if (cmd == "screenshot") {
        const std::string path = need(c, "path").get<std::string>();
        if (!app_.screenshot(path)) throw CommandError("could not write " + path);
        r["path"] = path;
    } else if (cmd == "state") {
        if (!state_) throw CommandError("no match state in this scene");
        json s = state_();
        if (s.is_null()) throw CommandError("no match in this scene");
        r["state"] = s;
    } else if (cmd == "quit") {
        done_ = true;
    } else {
        throw CommandError("unknown command \"" + cmd + "\"");
    }
    return r;
}

std::string AutomationDriver::handle(const std::string& line) {
    json answer;
    try {
        json command = json::parse(line);
        answer = execute(command);
    } catch (const json::exception& e) {
        answer = {{"ok", false}, {"error", std::string("bad command: ") + e.what()}};
    } catch (const std::exception& e) {
        answer = {{"ok", false}, {"error", e.what()}};
    }
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

void AutomationDriver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!done_ && !app_.quitRequested() && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << handle(line) << '\n';
        out.flush();
    }
}

}  // namespace engine
