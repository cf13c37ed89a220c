# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Files of src/analytics (paths relative to src/).
list(APPEND PELLUMO_SOURCES
    analytics/AppAnalytics.h analytics/AppAnalytics.cpp
)
