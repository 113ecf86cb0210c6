#include "platform/CommanBridge.h"

CommanBridge* CommanBridge::getInstance() {
    // Never destroyed: platform callbacks may arrive until the process ends.
    static CommanBridge* instance = [] {
        auto* b = new CommanBridge();
        b->retain();
        return b;
    }();
    return instance;
}
