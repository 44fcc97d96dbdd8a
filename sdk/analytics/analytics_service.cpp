/*
 * Turns the analytics enums into the texts that DesktopAnalytics writes into event parameters, so
 * changing one changes what the collector receives.
 */
#include "sdk/analytics/analytics_service.h"

namespace eng {

const char* toString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Started:
            return "started";
        case ProgressionStatus::Completed:
            return "completed";
        case ProgressionStatus::Failed:
            return "failed";
    }
    // Reached only by a value outside the named enumerators.
    return "unknown";
}

const char* toString(AnalyticsAdType type) {
    switch (type) {
        case AnalyticsAdType::Interstitial:
            return "interstitial";
        case AnalyticsAdType::Reward:
            return "reward";
    }
    return "unknown";
}

}  // namespace eng
