#pragma once
// The browser build's side of the page (web/pre.js is the other): the page's script reaches the
// automation driver through quorvel_driver, the page tells the game when the tab is hidden or
// shown, and every preference commit is copied to the browser's persistent storage.
//
//   page script                         game
//   quorvel.command({cmd: "state"}) ->  quorvel_driver("{\"cmd\":\"state\"}") -> answer line
//   visibilitychange                ->  quorvel_visibility(0 or 1)
//   (after a PrefStore commit)      <-  Module.quorvelPersist(): the data folder to IndexedDB
//
// Nothing here exists in the desktop build.
namespace engine {

class App;
class AutomationDriver;

// The folder of saved data in the page: the browser's persistent storage, mounted by the page
// before the game starts.
inline constexpr const char* kWebDataDir = "/data";

#ifdef __EMSCRIPTEN__
// Hands `driver` (with its frames on the animation frame) to the page's script and starts copying
// every preference commit to persistent storage. Both must outlive the page.
void attachWebPage(App& app, AutomationDriver& driver);
#endif

}  // namespace engine
