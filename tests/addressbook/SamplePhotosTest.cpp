// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The sample book's photos come from the core's resources (the core draws nothing): each is the
// portrait it stands for, a white figure on the person's own colour.
#include "core/addressbook/SampleContactStore.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

using namespace pellumo;

class SamplePhotosTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPhotoIsItsPortrait()
    {
        int photos = 0;
        for (int index = 0; index < SampleContactStore::count; ++index) {
            QByteArray card = SampleContactStore::cardAt(index);
            card.replace("\r\n ", "");
            const QRegularExpression photo(QStringLiteral("\r\nPHOTO;ENCODING=b;TYPE=PNG:([^\r]*)\r\n"));
            const QRegularExpressionMatch match = photo.match(QString::fromLatin1(card));
            QCOMPARE(match.hasMatch(), index % 5 == 2);
            if (!match.hasMatch())
                continue;
            ++photos;
            const QImage image = QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
            QVERIFY2(!image.isNull(), qPrintable(QStringLiteral("person %1").arg(index)));
            QCOMPARE(image.size(), QSize(48, 48));
            const QRgb ground = QColor::fromHsv((index * 47) % 360, 120, 220).rgb();
            QCOMPARE(image.pixel(0, 0), ground);
            QCOMPARE(image.pixel(47, 20), ground);
            QCOMPARE(image.pixel(24, 18), QColor(Qt::white).rgb()); // the head
            QCOMPARE(image.pixel(24, 40), QColor(Qt::white).rgb()); // the body
        }
        QCOMPARE(photos, SampleContactStore::count / 5);
    }
};

QTEST_GUILESS_MAIN(SamplePhotosTest)
#include "SamplePhotosTest.moc"
