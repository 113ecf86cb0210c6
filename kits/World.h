#pragma once
// The outside world the desktop stand-ins for the SDKs and the host act in. The headless driver
// sets it (ads, ad-result, host, open-url, network, signed-in); every stand-in records what the
// game asked of it here, in the driver's `calls` format.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kits {

enum class AdResult { Earn, Skip, Fail };

class World {
public:
    static World& instance();

    /// Whether NETWORK (ADMOB, UNITY, APPLOVIN, STARTAPP) can serve PLACEMENT; default yes.
    bool canServe(const std::string& network, const std::string& placement) const;
    /// placement "*" sets every placement of the network; network "*" every network.
    void setFill(const std::string& network, const std::string& placement, bool fill);

    /// Whether the networks fill the full-screen adverts the game shows unasked (interstitials).
    /// Off for players in the window and the page, whose stand-ins report no fill (`--test-ads`
    /// and `?test-ads` keep them on); the headless driver keeps them on. Banners and the
    /// rewarded adverts a player asks for are filled either way.
    bool fillsInterstitials = true;

    AdResult adResult = AdResult::Earn;
    /// Seconds a shown advert stays on screen (virtual time headless).
    float advertSeconds = 5.0f;

    bool hostMethodPresent(const std::string& method) const;
    void setHostMethodPresent(const std::string& method, bool present);
    /// Boolean result of a host method (true unless set).
    bool hostMethodResult(const std::string& method, bool def = true) const;
    void setHostMethodResult(const std::string& method, bool value);

    bool openUrlOk = true;
    /// Whether a URL can be opened: openUrlOk, unless its scheme ("mailto", "https") was set apart.
    bool canOpenUrl(const std::string& url) const;
    void setUrlSchemeOk(const std::string& scheme, bool ok);
    bool networkUp = true;
    bool signedIn = false;

    /// Ends the app as the host does when the player confirms the exit dialog. The app (or the
    /// driver) sets the handler; without one the store is flushed and the process exits with 0.
    std::function<void()> quitHandler;
    void quit();

    void recordCall(const std::string& call);
    std::vector<std::string> takeCalls();

    void reset();

private:
    std::map<std::string, std::map<std::string, bool>> fill_;
    std::map<std::string, bool> absent_;
    std::map<std::string, bool> results_;
    std::map<std::string, bool> schemes_;
    std::vector<std::string> calls_;
};

}  // namespace kits
