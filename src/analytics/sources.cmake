# Files of src/analytics (paths relative to src/).
list(APPEND PELLUMO_SOURCES
    analytics/AppAnalytics.h analytics/AppAnalytics.cpp
)
