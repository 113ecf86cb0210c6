#pragma once
// The advertising kit's push-notification interface (OneSignal); the game only starts it.
#include <memory>

namespace kits {

class Push {
public:
    virtual ~Push() = default;
    static Push& get();
    static void install(std::unique_ptr<Push> impl);
    virtual void init() = 0;
};

}  // namespace kits
