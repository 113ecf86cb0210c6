#include "SystemKit.h"

#include "World.h"
#include "app/Director.h"
#include "app/Platform.h"
#include "base/Log.h"

namespace kits {

bool openUrl(const std::string& url) {
    World& world = World::instance();
    world.recordCall("url.open " + url);
    if (!world.canOpenUrl(url)) return false;
    // Headless there is no system to hand the URL to; the outside world's verdict is the answer.
    eng::Platform* platform = eng::Director::instance().platform();
    return platform ? platform->openUrl(url) : true;
}

void messageBox(const std::string& title, const std::string& message) {
    World::instance().recordCall("messagebox " + title + " | " + message);
    if (eng::Platform* platform = eng::Director::instance().platform())
        platform->messageBox(title, message);
    else
        ENG_LOG("message box: %s | %s", title.c_str(), message.c_str());
}

}  // namespace kits
