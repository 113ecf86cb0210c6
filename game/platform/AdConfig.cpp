#include "platform/AdConfig.h"

namespace {
std::string gServerUrl;
}
void AdConfig::setServerUrl(const std::string& url) { gServerUrl = url; }
std::string AdConfig::serverUrl() { return gServerUrl; }
void AdConfig::load() {}
void AdConfig::getAdValues() {}
void AdConfig::handleResponse(const eng::HttpResponse&) {}
int AdConfig::parseTimer(const std::string&) { return 0; }
