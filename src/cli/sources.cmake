# SPDX-FileCopyrightText: 2026 The Pellumo developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Files of src/cli (paths relative to src/).
list(APPEND PELLUMO_SOURCES
    cli/Cli.h cli/Cli.cpp
    cli/CheckCommand.h cli/CheckCommand.cpp
)
list(APPEND PELLUMO_SOURCES
    cli/ListCommand.h cli/ListCommand.cpp
    cli/ExportCommand.h cli/ExportCommand.cpp
)
