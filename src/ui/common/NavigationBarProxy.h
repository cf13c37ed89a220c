// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The appearance every navigation bar of the application uses: one for a bar with content
// scrolled under it and one for a bar at the scroll edge.
#pragma once

#include "ui/common/NavigationBarAppearance.h"

#include <QObject>
#include <QPointer>

namespace pellumo {

class NavigationBarProxy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(pellumo::NavigationBarAppearance *standardAppearance READ standardAppearance NOTIFY changed)
    Q_PROPERTY(
        pellumo::NavigationBarAppearance *scrollEdgeAppearance READ scrollEdgeAppearance NOTIFY changed)
public:
    explicit NavigationBarProxy(QObject *parent = nullptr);

    // The application's proxy (PellumoApp::navigationBarProxy()).
    static NavigationBarProxy &shared();

    // Never null: a default appearance until one is set.
    [[nodiscard]] NavigationBarAppearance *standardAppearance() const;
    [[nodiscard]] NavigationBarAppearance *scrollEdgeAppearance() const;
    // The proxy takes `appearance` as a child when it has no parent.
    void setStandardAppearance(NavigationBarAppearance *appearance);
    void setScrollEdgeAppearance(NavigationBarAppearance *appearance);

signals:
    void changed();

private:
    void adopt(NavigationBarAppearance *appearance);

    NavigationBarAppearance *m_default;
    QPointer<NavigationBarAppearance> m_standard;
    QPointer<NavigationBarAppearance> m_scrollEdge;
};

} // namespace pellumo
