/*
 * Builds the DesktopAnalytics service and moves the settings into it.
 */
#include "sdk/analytics/analytics_factory.h"

namespace eng {

std::unique_ptr<AnalyticsService> makeAnalytics(AnalyticsSettings settings) {
    return std::make_unique<DesktopAnalytics>(std::move(settings));
}

}  // namespace eng
