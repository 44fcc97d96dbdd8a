#pragma once
// The haptics package as the settings panel uses it: one impact of a given strength. Phones
// drive their motor; the desktop and headless builds only count the impacts.
enum class HapticImpact { Light, Medium, Heavy };

class HapticsOutput {
  public:
    virtual ~HapticsOutput() = default;
    virtual void impact(HapticImpact strength) = 0;
};

/// No motor here: remembers how many impacts of each strength were asked for.
class CountingHaptics final : public HapticsOutput {
  public:
    void impact(HapticImpact strength) override;
    int light = 0, medium = 0, heavy = 0;
};

/// The output in use: the one installed, or a process-wide CountingHaptics.
HapticsOutput& haptics();
/// Installs an output (not owned; it must outlive its use); null restores the counter.
void setHaptics(HapticsOutput* output);
/// The process-wide counter used when nothing is installed.
CountingHaptics& defaultHaptics();
