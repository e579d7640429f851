#pragma once
// The services hub: created once, kept across scene loads, found under the object name
// "AppController". It starts analytics, push messaging and remote configuration, logs the
// retention and launch-count events, and holds the remotely configured advertising values.
//
// Remote values arrive through the remote configuration service's completion; hooGyaaaa copies
// them into the fields in this hub's next update(), on the frame loop, never inside the service's
// callback. A value that cannot be used keeps the field's default and says so in the log:
//   "s3" "e3" "l3"   any text; empty keeps the default; an array or object is the wrong type
//   "cf3" "ocf3"     a whole number from 0 up; anything else (3.5, "x", an array, a 20-digit
//                    number) keeps the default
// Each unusable key is logged once per run.
#include <memory>
#include <set>
#include <string>

#include "engine/core/component.h"
#include "engine/platform/listener_list.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace quorvel {

// The advertising values remote configuration tunes, with their defaults.
struct RemoteAdSettings {
    std::string ad_Start = "1";  // "1": the match-start interstitial
    std::string ad_End = "1";    // "1": the match-end interstitial
    std::string ad_Level = "1";  // kept, not consulted by any placement
    int ad_Turns = 7;            // human turns between cadence interstitials
    int ad_Turns_Online = 7;     // the same in online matches
};

class AppController : public engine::Component {
  public:
    std::string ad_Start = RemoteAdSettings{}.ad_Start;
    std::string ad_End = RemoteAdSettings{}.ad_End;
    std::string ad_Level = RemoteAdSettings{}.ad_Level;
    int ad_Turns = RemoteAdSettings{}.ad_Turns;
    int ad_Turns_Online = RemoteAdSettings{}.ad_Turns_Online;

    engine::Object* toastCanvas = nullptr;
    engine::Text* toastText = nullptr;

    RemoteAdSettings adSettings() const {
        return {ad_Start, ad_End, ad_Level, ad_Turns, ad_Turns_Online};
    }

    // ---- analytics ----
    void analytics_logEvent(const std::string& eventName);
    void analytics_logStringEvent(const std::string& eventName, const std::string& parameterName,
                                  const std::string& value);
    // The service's standard level events, with the level number as its standard parameter.
    void logLevelStart(int level);
    void logLevelEnd(int level);

    // ---- remote configuration ----
    void FetchDataAsync();
    void hooGyaaaa();

    // ---- retention ----
    void retentionCheck();
    void openCounterCheck();

    void closeToastCanvasAndClearText();

    ~AppController() override;
    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    void startServices();
    void warnOnce(const std::string& key, const std::string& why);

    bool fetchDue_ = false;     // the defaults are registered: fetch on the next update
    bool valuesReady_ = false;  // a fetch succeeded: apply on the next update
    std::set<std::string> warned_;
    engine::Subscription pushToken_;
    engine::Subscription pushMessage_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for service completions
};

}  // namespace quorvel
