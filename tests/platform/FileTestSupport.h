// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Shared by the address-book tests that work on files: writing a file, and collecting the warnings
// (the FILE:LINE lines of malformed cards, the skipped files) that a read logs.
#pragma once

#include <QFile>
#include <QStringList>

namespace pellumo::test {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Install with qInstallMessageHandler(collectWarnings); clear `warnings` before.
inline QStringList warnings;
inline void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

} // namespace pellumo::test
