// SPDX-FileCopyrightText: 2026 The Pellumo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "linux/wayland/WaylandTextInput.h"

#include <QByteArray>
#include <QtGlobal>

#include <wayland-client.h>

#include <cstring>
#include <optional>

namespace pellumo {

namespace {

constexpr char kInputModuleVariable[] = "QT_IM_MODULE";
// What QT_IM_MODULE held before avoidSeatlessTextInput() changed it (unset or "wayland").
std::optional<QByteArray> replacedModule;

void noteGlobal(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, "wl_seat") == 0)
        *static_cast<bool *>(data) = true;
}

void noteGlobalRemoved(void *, wl_registry *, uint32_t) {}

const wl_registry_listener kRegistryListener{noteGlobal, noteGlobalRemoved};

// Whether the compositor that Qt's Wayland plugin would connect to (WAYLAND_DISPLAY, else
// wayland-0) answers and announces no seat.
bool compositorWithoutSeat()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool seat = false;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &seat);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && !seat;
}

} // namespace

void WaylandTextInput::avoidSeatlessTextInput()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("wayland"))
        return;
    // Only the Wayland plugin's own context has the fault; any other choice stays.
    const QByteArray module = qgetenv(kInputModuleVariable);
    if (!module.isEmpty() && module != "wayland")
        return;
    // A socket handed over by the compositor can be connected to only once: Qt's.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET") || !compositorWithoutSeat())
        return;
    replacedModule = module;
    qputenv(kInputModuleVariable, "compose");
}

void WaylandTextInput::forgetChoice()
{
    if (!replacedModule)
        return;
    if (replacedModule->isEmpty())
        qunsetenv(kInputModuleVariable);
    else
        qputenv(kInputModuleVariable, *replacedModule);
    replacedModule.reset();
}

} // namespace pellumo
