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

void CommanBridge::initAddons() {}
void CommanBridge::loadAddons() {}
void CommanBridge::showFullAd() {}
void CommanBridge::showReviewPopUp() {}
void CommanBridge::giveRate() {}
void CommanBridge::contactUs() {}
void CommanBridge::Remove_ReviewPopUP() {}
void CommanBridge::showExitDialog() {}
void CommanBridge::showLoadingBar() {}
void CommanBridge::openShareSheet(const char*) {}
void CommanBridge::shareDone() {}
bool CommanBridge::isInternetConnected() { return false; }
void CommanBridge::showNetworkErrorMessage() {}
void CommanBridge::volumeOff() {}
void CommanBridge::volumeOn() {}
std::string CommanBridge::storePageUrl() { return {}; }
std::string CommanBridge::reviewMailUrl() { return {}; }
