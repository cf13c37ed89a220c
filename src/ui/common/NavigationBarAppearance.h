// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How a navigation bar looks: its background and the hairline under it.
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace pellumo {

class NavigationBarAppearance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("configured by MainNavigation")
    Q_PROPERTY(bool backgroundBlur READ backgroundBlur WRITE setBackgroundBlur NOTIFY changed)
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY changed)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY changed)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY changed)
public:
    // The default look: an opaque light bar with a faint dark hairline and no blur.
    explicit NavigationBarAppearance(QObject *parent = nullptr);

    [[nodiscard]] bool backgroundBlur() const { return m_backgroundBlur; }
    void setBackgroundBlur(bool blur);
    // Blur radius in logical pixels; the regular blur style.
    [[nodiscard]] qreal blurRadius() const { return m_blurRadius; }
    void setBlurRadius(qreal radius);
    // Painted over the (blurred) content beneath the bar.
    [[nodiscard]] QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    // The hairline under the bar.
    [[nodiscard]] QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);

signals:
    void changed();

private:
    bool m_backgroundBlur = false;
    qreal m_blurRadius = 0;
    QColor m_backgroundColor;
    QColor m_shadowColor;
};

} // namespace pellumo
