#pragma once
// The working analytics service of this platform: a sender thread on the desktop, a sender
// driven by the frames in a browser (which has no threads for it).
#include <memory>

#include "sdk/analytics/analytics_service.h"
#include "sdk/analytics/desktop_analytics.h"

namespace eng {

std::unique_ptr<AnalyticsService> makeAnalytics(AnalyticsSettings settings);

}  // namespace eng
