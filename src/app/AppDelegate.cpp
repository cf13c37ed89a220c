#include "app/AppDelegate.h"

#include "platform/AnalyticsClient.h"
#include "platform/FileSystem.h"

namespace pellumo {

bool AppDelegate::didFinishLaunching()
{
    AnalyticsClient::configure();
    FileSystem::shared().createDirectoriesIfNeeded();
    FileSystem::shared().deleteAllFiles();
    return true;
}

} // namespace pellumo
