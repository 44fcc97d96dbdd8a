#include "services/byte_brew_connection.h"

void ByteBrewConnection::reflect(eng::Reflect<ByteBrewConnection>&) {}
void ByteBrewConnection::awake() {}
void ByteBrewConnection::start() {}
void ByteBrewConnection::update() {}
bool ByteBrewConnection::returnBannerState() const {
    return true;
}
bool ByteBrewConnection::returnCustomBannerState() const {
    return true;
}
bool ByteBrewConnection::returnInterstitial() const {
    return true;
}
bool ByteBrewConnection::returnOpenApp() const {
    return true;
}
eng::Routine ByteBrewConnection::EstablishRemoteConnection() {
    co_return;
}
void ByteBrewConnection::RemoteConfigReceived() {}
bool ByteBrewConnection::switchOn(const std::string&) const {
    return true;
}
