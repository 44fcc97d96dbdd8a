#pragma once
// Scenario commands that steer the ad, consent and analytics stand-ins and look at what the
// game sent them.
namespace eng {
class ScenarioRunner;
}

/// ads fill|latency|fail-open|user, consent status|form available|answer, internet on|off,
/// remote KEY "TEXT", expect analytics "WORDS", expect banner|custom-banner shown|hidden|none.
void addServiceCommands(eng::ScenarioRunner& runner);
