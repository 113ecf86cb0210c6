#pragma once
// The ad configuration: network orders and the interstitial gap, loaded from the store (or the
// built-in one) and replaced by the answer of the ad-configuration server.
#include <string>

#include "net/HttpClient.h"

class AdConfig {
public:
    /// Server address (scheme, host, port); empty means no server, as without network.
    static void setServerUrl(const std::string& url);
    static std::string serverUrl();
    /// Longest wait for the answer (tests shorten it).
    static void setTimeoutMs(long ms);

    /// Loads the stored configuration into the shared state, storing the built-in one where absent.
    static void load();
    /// Sends the one configuration request of the run; the answer is applied on the main thread.
    static void getAdValues();
    /// Applies a server answer (also used directly by tests).
    static void handleResponse(const eng::HttpResponse& response);
    /// Text of "adTimer" as an integer: blanks, optional sign, digits up to the first other character.
    static int parseTimer(const std::string& text);
};
