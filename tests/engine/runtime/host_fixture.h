#pragma once
// A component with a few named operations and a runtime to host it, shared by the routine and
// event tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"

namespace eng::test {

class Host : public Behaviour<Host> {
  public:
    std::vector<std::string> log;
    int pings = 0;
    int value = 0;
    void Ping() {
        ++pings, log.push_back("Ping@" + std::to_string(gameObject().runtime().time().frameCount));
    }
    void SetValue(int v) { value = v; }
    void Label(const std::string& s) { log.push_back(s); }
    static void reflect(Reflect<Host>& r) {
        r.op("Ping", &Host::Ping);
        r.op("SetValue", &Host::SetValue);
        r.op("Label", &Host::Label);
    }
};

class HostTest : public ::testing::Test {
  protected:
    HostTest() : host(rt.createObject("host").addComponent<Host>()) {}
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) rt.frame(dt);
    }
    std::uint64_t frame() const { return rt.time().frameCount; }
    Runtime rt;
    Host& host;
};

}  // namespace eng::test
