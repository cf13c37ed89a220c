# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Files of src/platform/vcard (paths relative to src/), and the display-name rule beside it.
list(APPEND PELLUMO_SOURCES
    platform/DisplayName.h platform/DisplayName.cpp
    platform/vcard/VCard.h platform/vcard/VCard.cpp
    platform/vcard/VCardText.h platform/vcard/VCardText.cpp
    platform/vcard/VCardReader.h platform/vcard/VCardReader.cpp
    platform/vcard/VCardWriter.h platform/vcard/VCardWriter.cpp
    platform/vcard/VCardSerialization.h platform/vcard/VCardSerialization.cpp
)
# The engine on its own (standard library and iconv only), for the fuzz targets and benchmarks.
set(PELLUMO_VCARD_ENGINE_SOURCES
    platform/vcard/VCard.cpp platform/vcard/VCardText.cpp platform/vcard/VCardReader.cpp
    platform/vcard/VCardWriter.cpp platform/vcard/VCardSerialization.cpp
)
