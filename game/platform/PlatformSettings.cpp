/*
 * Builds one settings object from three layers, each overriding the one before: the asset folder's
 * file, the data folder's copy, then the environment. The first get() reads them, and later calls
 * return the same object until reload() is called.
 */
#include "platform/PlatformSettings.h"

#include <cstdlib>
#include <filesystem>

#include "base/Log.h"
#include "storage/FileLookup.h"
#include "storage/PropertyList.h"

namespace {
const char* kFileName = "platform.plist";

// Fields present in the file replace the current values; a broken file changes nothing.
void readFrom(const std::string& path, const char* where, PlatformSettings& s) {
    std::string error;
    eng::PlistValue doc = eng::loadPlistFile(path, &error);
    if (!doc.isDict()) {
        ENG_LOG("platform settings in %s are unreadable; ignored", where);
        return;
    }
    // A missing field keeps the value of the earlier layer, and one of another type is logged by
    // name and skipped.
    auto take = [&](const char* field, std::string& into) {
        const eng::PlistValue& v = doc[field];
        if (v.isNone()) return;
        if (v.type() == eng::PlistValue::Type::String) into = v.asString();
        else ENG_LOG("platform setting '%s' in %s is not a text; ignored", field, where);
    };
    take("appLovinKey", s.appLovinKey);
    take("startAppId", s.startAppId);
    take("adConfigServer", s.adConfigServer);
    take("storeBase", s.storeBase);
    take("supportMail", s.supportMail);
}

void fromEnv(const char* name, std::string& into) {
    // A variable that is set replaces the file's value even when its text is empty; an unset one
    // leaves it alone.
    if (const char* v = std::getenv(name)) into = v;
}

PlatformSettings readAll() {
    PlatformSettings s;
    auto& files = eng::FileLookup::instance();
    if (auto path = files.resolve(kFileName)) readFrom(*path, "the asset folder", s);
    // The data folder's copy lets one installation carry its own keys.
    if (!files.dataDir().empty()) {
        std::string local = files.dataDir() + "/" + kFileName;
        std::error_code ec;
        // With an error code, exists() returns false on failure and does not throw.
        if (std::filesystem::exists(local, ec)) readFrom(local, "the data folder", s);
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
        // Set after the read, so a read that throws is tried again on the next call.
        loaded() = true;
    }
    return settings;
}

void PlatformSettings::reload() {
    // The same object is assigned again, so references from get() stay valid and see the new
    // values.
    loaded() = false;
    get();
}
