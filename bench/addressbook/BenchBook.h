// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The generated address book the loading benchmarks read, and their measuring helpers.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>

#include <algorithm>
#include <ctime>

namespace pellumo::bench {

// A realistic card: names in several scripts, phones, email, address, note; every tenth a photo.
inline QByteArray makeCard(int i)
{
    static const char *given[] = {"Ann",    "bob",     "Chloé", "Дмитрий", "Eve",
                                  "Fatima", "Günther", "陽菜",  "Ines",    ""};
    static const char *family[] = {"Lee", "Novak", "Okafor", "Smith", "田中", "Müller", "García", ""};
    const QByteArray n = QByteArray::number(i);
    const QByteArray g = given[(i * 7) % 10];
    const QByteArray f = QByteArray(family[(i / 10) % 8]) + (i % 3 ? " " + n : QByteArray());
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bench-" + n + "\r\n";
    card += "N:" + f + ";" + g + ";;;\r\nFN:" + (g + " " + f).trimmed() + "\r\n";
    card += "TEL;TYPE=CELL:+44 7700 " + QByteArray::number(100000 + i) + "\r\n";
    card += "TEL;TYPE=WORK:+44 20 7946 " + QByteArray::number(1000 + i % 9000) + "\r\n";
    card += "EMAIL;TYPE=INTERNET:person" + n + "@example.org\r\n";
    card += "ADR;TYPE=HOME:;;" + n + " High Street;London;;N1 1AA;United Kingdom\r\n";
    card += "NOTE:Met at the conference\\, talked about vCards.\r\n";
    if (i % 10 == 0) {
        QByteArray photo(3000, 'x');
        for (int k = 0; k < photo.size(); ++k)
            photo[k] = char((k * 31 + i) & 0xff);
        const QByteArray base64 = photo.toBase64();
        card += "PHOTO;ENCODING=b;TYPE=JPEG:";
        for (qsizetype at = 0; at < base64.size(); at += 74)
            card += (at ? " " : "") + base64.mid(at, 74) + "\r\n";
    }
    return card + "END:VCARD\r\n";
}

// A field of /proc/self/status in kB ("VmHWM:", "VmRSS:"), -1 when it cannot be read.
inline qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Sets the peak resident memory (VmHWM) back to the current resident memory.
inline void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// CPU seconds of the whole process (every thread), to tell work from waiting on a shared machine.
inline double processCpuSeconds()
{
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace pellumo::bench
