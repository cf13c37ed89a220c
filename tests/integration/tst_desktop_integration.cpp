// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The files that make Pellumo a desktop application: the desktop entry, the AppStream metainfo and
// the icons, checked with the validators that distributions run, against each other, and installed
// into a temporary prefix from which the installed program must run.
#include <QColor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

#include <csignal>
#include <sys/types.h>

namespace {

const QString appId = QStringLiteral("org.pellumo.Pellumo");

QString sourcePath(const QString &relative)
{
    return QStringLiteral(PELLUMO_SOURCE_DIR "/") + relative;
}

struct ProcessResult
{
    bool finished = false;
    int exitCode = -1;
    QString output; // stdout and stderr together
};

ProcessResult runProcess(const QString &program, const QStringList &args, int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    ProcessResult result;
    if (!process.waitForStarted()) {
        result.output = QStringLiteral("could not start %1: %2").arg(program, process.errorString());
        return result;
    }
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

// The [Desktop Entry] group of a desktop file, unlocalised keys only.
QHash<QString, QString> readDesktopEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QHash<QString, QString> entry;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || line.startsWith(QLatin1Char('#')) || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!key.contains(QLatin1Char('[')))
            entry.insert(key, line.mid(eq + 1).trimmed());
    }
    return entry;
}

QStringList listValue(const QString &value)
{
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

struct Metainfo
{
    QString id;
    QString launchable;
    QStringList binaries;
    QStringList releaseVersions; // newest first, as written
    QStringList releaseDates;    // the same order
    QString metadataLicense;
    QString projectLicense;
    QString developerId;
    QString developerName;
    struct Image
    {
        QUrl url;
        QSize size;
        QString language; // xml:lang, empty for the untranslated image
    };
    QList<Image> screenshots;
};

Metainfo readMetainfo(const QString &path)
{
    Metainfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QXmlStreamReader xml(&file);
    QStringList stack;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const QString parent = stack.isEmpty() ? QString() : stack.last();
            if (name == QLatin1String("release") && parent == QLatin1String("releases")) {
                info.releaseVersions << xml.attributes().value(QLatin1String("version")).toString();
                info.releaseDates << xml.attributes().value(QLatin1String("date")).toString();
            } else if (name == QLatin1String("developer") && stack.size() == 1) {
                info.developerId = xml.attributes().value(QLatin1String("id")).toString();
            }
            stack << name;
            if (name == QLatin1String("id") && stack.size() == 2)
                info.id = xml.readElementText().trimmed();
            else if (name == QLatin1String("metadata_license"))
                info.metadataLicense = xml.readElementText().trimmed();
            else if (name == QLatin1String("project_license"))
                info.projectLicense = xml.readElementText().trimmed();
            else if (name == QLatin1String("name") && parent == QLatin1String("developer"))
                info.developerName = xml.readElementText().trimmed();
            else if (name == QLatin1String("launchable"))
                info.launchable = xml.readElementText().trimmed();
            else if (name == QLatin1String("binary") && parent == QLatin1String("provides"))
                info.binaries << xml.readElementText().trimmed();
            else if (name == QLatin1String("image") && parent == QLatin1String("screenshot")) {
                const QSize size(xml.attributes().value(QLatin1String("width")).toInt(),
                                 xml.attributes().value(QLatin1String("height")).toInt());
                const QString language = xml.attributes().value(QLatin1String("xml:lang")).toString();
                info.screenshots << Metainfo::Image{QUrl(xml.readElementText().trimmed()), size, language};
            } else
                continue;
            stack.removeLast(); // readElementText() consumed the end element
        } else if (xml.isEndElement()) {
            stack.removeLast();
        }
    }
    if (xml.hasError())
        qWarning() << path << xml.errorString();
    return info;
}

// Lines of a validator's output that report a problem: errors and warnings, and with
// appstreamcli's --pedantic its infos and pedantic notes too, except those that contain one of
// `accepted`.
QStringList problemLines(const QString &output, const QStringList &accepted = {})
{
    static const QRegularExpression problem(QStringLiteral(R"(^(E|W|I|P): |: (error|warning): )"));
    QStringList lines;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (!problem.match(line).hasMatch())
            continue;
        if (!std::any_of(accepted.begin(), accepted.end(), [&](const QString &a) { return line.contains(a); }))
            lines << line;
    }
    return lines;
}

// What `appstreamcli validate --pedantic` of Debian 12 (AppStream 0.16) notes about the metainfo and
// we keep: the application id has capitals, as D-Bus names and desktop ids of GNOME and KDE
// applications do (lower case would be another id and bus name); and AppStream 0.16 does not know
// the <developer> element of later versions, which the metainfo carries beside <developer_name>.
const QStringList acceptedMetainfoNotes = {QStringLiteral("cid-contains-uppercase-letter"),
                                           QStringLiteral("unknown-tag developer")};

} // namespace

class TestDesktopIntegration : public QObject
{
    Q_OBJECT

private slots:
    void validators_data();
    void validators();
    void desktopEntryAndMetainfoAgree();
    void icons_data();
    void icons();
    void installIntoPrefix();
    void installedProgramRuns();
    void dbusActivationStartsTheInstalledProgram();

private:
    QString installedPrefix();

    std::unique_ptr<QTemporaryDir> m_prefix;
    QString m_installError;
};

void TestDesktopIntegration::validators_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("accepted");

    QTest::newRow("desktop entry") << QStringLiteral(PELLUMO_DESKTOP_FILE_VALIDATE)
                                   << QStringList{sourcePath(QStringLiteral("data/%1.desktop").arg(appId))}
                                   << QStringList();
    QTest::newRow("metainfo") << QStringLiteral(PELLUMO_APPSTREAMCLI)
                              << QStringList{QStringLiteral("validate"), QStringLiteral("--pedantic"),
                                             QStringLiteral("--no-net"),
                                             sourcePath(QStringLiteral("data/%1.metainfo.xml").arg(appId))}
                              << acceptedMetainfoNotes;
}

void TestDesktopIntegration::validators()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, accepted);

    const ProcessResult result = runProcess(program, arguments);
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.output));
    const QStringList problems = problemLines(result.output, accepted);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// What the validators cannot see: the files must name each other and the program consistently.
void TestDesktopIntegration::desktopEntryAndMetainfoAgree()
{
    QCOMPARE(appId, QStringLiteral(PELLUMO_APP_ID));
    const auto entry = readDesktopEntry(sourcePath(QStringLiteral("data/%1.desktop").arg(appId)));
    const Metainfo meta = readMetainfo(sourcePath(QStringLiteral("data/%1.metainfo.xml").arg(appId)));
    const QString binary = QFileInfo(QStringLiteral(PELLUMO_BINARY)).fileName();

    QCOMPARE(meta.id, appId);
    QCOMPARE(meta.launchable, appId + QStringLiteral(".desktop"));
    QCOMPARE(meta.binaries, QStringList{binary});
    QVERIFY(!meta.releaseVersions.isEmpty());
    QCOMPARE(meta.releaseVersions.first(), QStringLiteral(PELLUMO_VERSION));
    for (const QString &date : meta.releaseDates)
        QVERIFY2(QDate::fromString(date, Qt::ISODate).isValid(), qPrintable(date));
    QCOMPARE(meta.metadataLicense, QStringLiteral("CC0-1.0"));
    QCOMPARE(meta.projectLicense, QStringLiteral("GPL-3.0-or-later"));
    QVERIFY(!meta.developerId.isEmpty());
    QVERIFY(!meta.developerName.isEmpty());

    // The screenshots are the project's own renderings under data/screenshots (render.sh there),
    // every one of them, published under the same paths; the German ones (de/) say so.
    QStringList rendered;
    QDirIterator it(sourcePath(QStringLiteral("data/screenshots")), {QStringLiteral("*.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        rendered << QDir(sourcePath(QStringLiteral("data/screenshots"))).relativeFilePath(it.next());
    QStringList listed;
    for (const Metainfo::Image &shot : meta.screenshots) {
        const QString path = shot.url.path().section(QStringLiteral("/screenshots/"), 1);
        listed << path;
        const QImage image(sourcePath(QStringLiteral("data/screenshots/") + path));
        QVERIFY2(!image.isNull(), qPrintable(shot.url.toString()));
        QCOMPARE(image.size(), shot.size);
        QCOMPARE(shot.language, path.contains(QLatin1Char('/')) ? path.section(QLatin1Char('/'), 0, 0) : QString());
    }
    rendered.sort();
    listed.sort();
    QCOMPARE(listed, rendered);

    QCOMPARE(entry.value(QStringLiteral("Icon")), appId);
    QVERIFY(QFile::exists(sourcePath(QStringLiteral("data/icons/%1.svg").arg(appId))));
    QVERIFY(QFile::exists(sourcePath(QStringLiteral("data/icons/%1-symbolic.svg").arg(appId))));
    QCOMPARE(entry.value(QStringLiteral("TryExec")), binary);
    // The URL of a pellumo: link reaches the program as its one argument.
    QCOMPARE(entry.value(QStringLiteral("Exec")), binary + QStringLiteral(" %u"));
    QVERIFY(listValue(entry.value(QStringLiteral("MimeType")))
                .contains(QStringLiteral("x-scheme-handler/pellumo")));
    // Phone shells list only applications that declare the mobile form factor.
    QVERIFY(listValue(entry.value(QStringLiteral("X-Purism-FormFactor"))).contains(QStringLiteral("Mobile")));
    QVERIFY(listValue(entry.value(QStringLiteral("X-KDE-FormFactor"))).contains(QStringLiteral("handset")));
}

void TestDesktopIntegration::icons_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<bool>("symbolic");

    QTest::newRow("app icon") << appId + QStringLiteral(".svg") << QSize(128, 128) << false;
    QTest::newRow("symbolic") << appId + QStringLiteral("-symbolic.svg") << QSize(16, 16) << true;
}

// Each icon renders at the sizes launchers use; a symbolic icon uses one colour only, the one
// that desktops replace with the theme's foreground colour. The renderings are kept under
// test-output/icons in the build directory for looking at.
void TestDesktopIntegration::icons()
{
    QFETCH(QString, file);
    QFETCH(QSize, canvas);
    QFETCH(bool, symbolic);

    QSvgRenderer renderer(sourcePath(QStringLiteral("data/icons/") + file));
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.defaultSize(), canvas);

    const QDir outDir(QStringLiteral(PELLUMO_BUILD_DIR "/test-output/icons"));
    QVERIFY(outDir.mkpath(QStringLiteral(".")));
    const QColor symbolicColour(QStringLiteral("#2e3436"));
    for (int size : {16, 32, 64, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
        QVERIFY(plain.save(
            outDir.filePath(QStringLiteral("%1-%2.png").arg(QFileInfo(file).baseName()).arg(size))));

        qsizetype covered = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QColor pixel = plain.pixelColor(x, y);
                if (pixel.alpha() < 128)
                    continue;
                ++covered;
                if (symbolic) {
                    const int distance = std::abs(pixel.red() - symbolicColour.red()) +
                                         std::abs(pixel.green() - symbolicColour.green()) +
                                         std::abs(pixel.blue() - symbolicColour.blue());
                    QVERIFY2(distance <= 6, qPrintable(QStringLiteral("pixel %1,%2 at %3 px is %4")
                                                           .arg(x)
                                                           .arg(y)
                                                           .arg(size)
                                                           .arg(pixel.name())));
                }
            }
        }
        // A drawing that fills a fair part of its canvas, not a blank or a speck.
        QVERIFY2(covered > size * size / 4,
                 qPrintable(QStringLiteral("%1 px: %2 pixels drawn").arg(size).arg(covered)));
    }
}

QString TestDesktopIntegration::installedPrefix()
{
    if (!m_prefix && m_installError.isEmpty()) {
        m_prefix = std::make_unique<QTemporaryDir>();
        const ProcessResult result =
            runProcess(QStringLiteral(PELLUMO_CMAKE_COMMAND),
                       {QStringLiteral("--install"), QStringLiteral(PELLUMO_BUILD_DIR),
                        QStringLiteral("--prefix"), m_prefix->path()});
        if (!result.finished || result.exitCode != 0)
            m_installError = result.output;
    }
    return m_installError.isEmpty() ? m_prefix->path() : QString();
}

void TestDesktopIntegration::installIntoPrefix()
{
    const QString prefix = installedPrefix();
    QVERIFY2(!prefix.isEmpty(), qPrintable(m_installError));

    const QDir root(prefix);
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("bin/pellumo"))).isExecutable());
    // The window program that bin/pellumo starts, where it looks for it.
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("bin/" PELLUMO_WINDOW_PROGRAM))).isExecutable());
    for (const QString &path :
         {QStringLiteral("share/applications/%1.desktop"), QStringLiteral("share/metainfo/%1.metainfo.xml"),
          QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg"),
          QStringLiteral("share/icons/hicolor/symbolic/apps/%1-symbolic.svg")}) {
        QVERIFY2(root.exists(path.arg(appId)), qPrintable(path.arg(appId)));
    }
    QVERIFY(root.exists(QStringLiteral("share/man/man1/pellumo.1")));

    // AppStream's own check of an installed tree: metainfo, desktop entry and icon together.
    const ProcessResult tree =
        runProcess(QStringLiteral(PELLUMO_APPSTREAMCLI),
                   {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), prefix});
    QVERIFY2(tree.finished && tree.exitCode == 0, qPrintable(tree.output));
    const QStringList problems = problemLines(tree.output);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The installed program, started from the prefix, loads all of its screens.
void TestDesktopIntegration::installedProgramRuns()
{
    const QString prefix = installedPrefix();
    QVERIFY2(!prefix.isEmpty(), qPrintable(m_installError));
    const QString program = QDir(prefix).filePath(QStringLiteral("bin/pellumo"));

    const ProcessResult selfTest = runProcess(program, {QStringLiteral("--self-test")});
    QVERIFY2(selfTest.finished, "pellumo --self-test did not finish");
    QVERIFY2(selfTest.exitCode == 0, qPrintable(selfTest.output));
}

// A launcher that honours DBusActivatable=true starts Pellumo by calling it on the session bus:
// the installed service file must make the bus start the installed program, which must answer.
void TestDesktopIntegration::dbusActivationStartsTheInstalledProgram()
{
    const QString prefix = installedPrefix();
    QVERIFY2(!prefix.isEmpty(), qPrintable(m_installError));
    // The service file goes into the session's own data directory: only under run-isolated.sh.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.contains(QLatin1String("/pellumo-test.")))
        QSKIP("Needs the private session bus and XDG directories of tests/run-isolated.sh");

    const QString serviceName = QStringLiteral("%1.service").arg(appId);
    const QString installedService =
        QDir(prefix).filePath(QStringLiteral("share/dbus-1/services/") + serviceName);
    QVERIFY(QFile::exists(installedService));
    const QDir serviceDir(dataHome + QStringLiteral("/dbus-1/services"));
    QVERIFY(serviceDir.mkpath(QStringLiteral(".")));
    QVERIFY(QFile::copy(installedService, serviceDir.filePath(serviceName)));

    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.isConnected());
    QDBusMessage reload = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig"));
    QCOMPARE(bus.call(reload).type(), QDBusMessage::ReplyMessage);
    QVERIFY(!bus.interface()->isServiceRegistered(appId).value());

    QDBusMessage activate = QDBusMessage::createMethodCall(appId, QStringLiteral("/org/pellumo/Pellumo"),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("Activate"));
    activate << QVariantMap();
    const QDBusMessage reply = bus.call(activate, QDBus::Block, 60000);

    const QDBusReply<uint> pid = bus.interface()->servicePid(appId);
    const auto stopStarted = qScopeGuard([&] {
        if (!pid.isValid() || pid.value() == 0)
            return;
        ::kill(pid_t(pid.value()), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/%1").arg(pid.value())), 10000);
    });
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QVERIFY(pid.isValid());
    // The bus started the program of the prefix, not one found elsewhere: bin/pellumo, which became
    // the prefix's window program in the same process.
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid.value())).canonicalFilePath(),
             QFileInfo(QDir(prefix).filePath(QStringLiteral("bin/" PELLUMO_WINDOW_PROGRAM))).canonicalFilePath());
}

QTEST_MAIN(TestDesktopIntegration)
#include "tst_desktop_integration.moc"
