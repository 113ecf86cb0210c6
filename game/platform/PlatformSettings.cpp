#include "platform/PlatformSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/Log.h"
#include "storage/FileLookup.h"

namespace {
const char* kFileName = "platform.json";

// Fields present in the file replace the current values; a broken file changes nothing.
void readFrom(const std::string& text, const char* where, PlatformSettings& s) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        ENG_LOG("platform settings in %s are not a JSON object; ignored", where);
        return;
    }
    auto take = [&](const char* field, std::string& into) {
        auto it = doc.find(field);
        if (it == doc.end()) return;
        if (it->is_string()) into = it->get<std::string>();
        else ENG_LOG("platform setting '%s' in %s is not a text; ignored", field, where);
    };
    take("appLovinKey", s.appLovinKey);
    take("startAppId", s.startAppId);
    take("adConfigServer", s.adConfigServer);
    take("storeBase", s.storeBase);
    take("supportMail", s.supportMail);
}

void fromEnv(const char* name, std::string& into) {
    if (const char* v = std::getenv(name)) into = v;
}

PlatformSettings readAll() {
    PlatformSettings s;
    auto& files = eng::FileLookup::instance();
    if (auto path = files.resolve(kFileName)) {
        std::ifstream in(*path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        readFrom(text.str(), "the asset folder", s);
    }
    // The data folder's copy lets one installation carry its own keys.
    if (!files.dataDir().empty()) {
        std::ifstream in(files.dataDir() + "/" + kFileName, std::ios::binary);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            readFrom(text.str(), "the data folder", s);
        }
    }
    fromEnv("VANTARO_APPLOVIN_KEY", s.appLovinKey);
    fromEnv("VANTARO_STARTAPP_ID", s.startAppId);
    fromEnv("VANTARO_AD_CONFIG_URL", s.adConfigServer);
    fromEnv("VANTARO_STORE_BASE", s.storeBase);
    fromEnv("VANTARO_SUPPORT_MAIL", s.supportMail);
    return s;
}

bool& loaded() {
    static bool done = false;
    return done;
}
}  // namespace

PlatformSettings& PlatformSettings::get() {
    static PlatformSettings settings;
    if (!loaded()) {
        settings = readAll();
        loaded() = true;
    }
    return settings;
}

void PlatformSettings::reload() {
    loaded() = false;
    get();
}
