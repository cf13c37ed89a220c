// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/device/Device.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QScreen>

#include <atomic>

namespace pellumo {

namespace {
// -1: no override, else the Idiom value.
std::atomic<int> idiomOverride{-1};
} // namespace

Device::Idiom Device::idiom()
{
    // A forced idiom wins before any screen or input device is looked at.
    if (const int forced = idiomOverride.load(); forced >= 0)
        return Idiom(forced);
    // Without a QGuiApplication there are no screens to ask, so the idiom falls back to Desktop.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Idiom::Desktop;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return Idiom::Desktop;
    const QSize size = screen->size();
    // The shorter side decides, so 1080x540 is a phone. A small screen counts as a phone even with
    // a touchscreen.
    if (qMin(size.width(), size.height()) < 600)
        return Idiom::Phone;
    for (const QInputDevice *device : QInputDevice::devices()) {
        if (device->type() == QInputDevice::DeviceType::TouchScreen)
            return Idiom::Pad;
    }
    return Idiom::Desktop;
}

void Device::setIdiomOverride(std::optional<Idiom> idiom)
{
    // nullopt stores -1, which brings back detection.
    idiomOverride = idiom ? int(*idiom) : -1;
}

} // namespace pellumo
