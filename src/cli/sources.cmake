# Files of src/cli (paths relative to src/).
list(APPEND PELLUMO_SOURCES
    cli/Cli.h cli/Cli.cpp
    cli/CheckCommand.h cli/CheckCommand.cpp
)
