#include "platform/Dispatch.h"

#include <QDebug>
#include <QThreadPool>

namespace pellumo {

void dispatchMain(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qWarning("dispatchMain: no application object, block dropped");
        return;
    }
    // Queued invocations on one receiver are delivered in the order they were posted.
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void dispatchBackground(std::function<void()> fn)
{
    QThreadPool::globalInstance()->start(std::move(fn));
}

} // namespace pellumo
