#pragma once
// Addresses and keys of the outside services. They are settings, read from "platform.plist" (in
// the asset folder's data/, then in the data folder) and the environment; never logged.
#include <string>

struct PlatformSettings {
    std::string appLovinKey;     ///< VANTARO_APPLOVIN_KEY
    std::string startAppId;      ///< VANTARO_STARTAPP_ID
    std::string adConfigServer;  ///< VANTARO_AD_CONFIG_URL (scheme, host, port)
    std::string storeBase;       ///< VANTARO_STORE_BASE (scheme and host of the store page)
    std::string supportMail;     ///< VANTARO_SUPPORT_MAIL

    /// The settings of this run, read on first use.
    static PlatformSettings& get();
    /// Reads them again (tests, and the driver after it moved the data folder).
    static void reload();
};
