#pragma once
// The runner's built-in command groups, each in its own file; helpers they share.
#include <string>
#include <string_view>

#include "engine/scenario/scenario.h"

namespace eng {

/// `call`, `expect field`, `set field`, `invoke`, `add component`, `copy object`.
void addFieldCommands(ScenarioRunner& runner);
/// Expectations on the log, the device, input, tweens and the engine's own components.
void addEngineExpectations(ScenarioRunner& runner);
/// `frame`, `screen size`, `mouse position|delta`, `pointer event`, `quit`: a recorded session.
void addSessionCommands(ScenarioRunner& runner);

namespace scenario {
std::string quote(std::string_view s);
/// A number as the transcript writes it ("%g").
std::string num(double v);
/// Equal within 1e-4, relative for large values.
bool near(double got, double want);
/// "Player" has no Button (components: Transform, ...).
std::string componentList(const GameObject& o);
}  // namespace scenario

}  // namespace eng
