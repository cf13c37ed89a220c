// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/sharesheet/ShareSheet.h"

#include "linux/device/Device.h"
#include "linux/portal/FileChooserPortal.h"
#include "core/contactlist/ExportJob.h"
#include "core/export/ExportFormats.h"
#include "core/system/FileSystem.h"
#include "ui/common/Notice.h"
#include "ui/common/Presenter.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QMimeData>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <sys/stat.h>

namespace pellumo {

// fail() logs every target failure here, as message and detail.
Q_LOGGING_CATEGORY(lcShare, "pellumo.share")

namespace {

// The last sheet presented. QPointer clears itself once the sheet is deleted, so current() returns
// null after it finishes. presentExport() reads it right after present() has set it.
QPointer<ShareSheet> s_current;

// The texts of this file, translated under the name of its class.
struct ShareSheetTexts
{
    // Gives the free functions below a tr() with the context "ShareSheet".
    Q_DECLARE_TR_FUNCTIONS(ShareSheet)
};

// A helper program that could not be found or started, as an exit code of the xdg-utils scripts:
// "no program to handle it".
constexpr int kNotInstalled = 3;

// What went wrong with a target, in words a user reads. `exitCode` is the helper's (the xdg-utils
// scripts exit 3 when no program for the job is set up).
QString humanError(const QString &activityType, int exitCode)
{
    // Only email and openWith tell "nothing set up" (exit 3) apart from other failures. A crash
    // arrives as -1 and gets the "could not" wording. KDE Connect and Bluetooth ignore the code,
    // and unknown types get the generic text.
    const bool nothingSetUp = exitCode == kNotInstalled;
    if (activityType == ShareSheet::email)
        return nothingSetUp ? ShareSheetTexts::tr("No mail app is set up on this computer")
                            : ShareSheetTexts::tr("Your mail app could not take the file");
    if (activityType == ShareSheet::openWith)
        return nothingSetUp ? ShareSheetTexts::tr("No app on this computer opens vCard files")
                            : ShareSheetTexts::tr("The app for vCard files could not open them");
    if (activityType == ShareSheet::kdeConnect)
        return ShareSheetTexts::tr("KDE Connect could not send the file");
    if (activityType == ShareSheet::bluetooth)
        return ShareSheetTexts::tr("The file could not be sent over Bluetooth");
    return ShareSheetTexts::tr("Something went wrong");
}

// What a helper program said when it failed: the technical detail. The xdg-utils scripts exit
// with documented codes.
QString processError(const QString &program, QProcess &process)
{
    // Only the last line of the trimmed error output is appended. For example, "warning\nno
    // handler" adds " (no handler)".
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // After a crash the exit code means nothing, so only the program is named.
    if (process.exitStatus() == QProcess::CrashExit)
        return ShareSheetTexts::tr("%1 stopped unexpectedly").arg(program);
    QString reason;
    switch (process.exitCode()) {
    case 2:
        reason = ShareSheetTexts::tr("the file could not be found");
        break;
    case 3:
        reason = ShareSheetTexts::tr("no program to handle it is set up on this system");
        break;
    case 4:
        reason = ShareSheetTexts::tr("the action failed");
        break;
    default:
        reason = ShareSheetTexts::tr("exit status %1").arg(process.exitCode());
        break;
    }
    QString message = ShareSheetTexts::tr("%1 failed: %2").arg(program, reason);
    if (!said.isEmpty())
        message += QStringLiteral(" (") + said.section(QLatin1Char('\n'), -1) + QLatin1Char(')');
    return message;
}

} // namespace

ShareSheet::ShareSheet(QList<QUrl> items, Completion completion)
    : m_items(std::move(items)), m_completion(std::move(completion))
{
    // "Save to…" is offered only for a single file, since saving copies the first path alone.
    if (m_items.size() == 1)
        m_activityTypes << saveToFiles;
    m_activityTypes << email << openWith << copy;
    // KDE Connect and Bluetooth are offered only when their programs are found on PATH when the
    // sheet is built.
    if (!findProgram(QStringLiteral("kdeconnect-cli")).isEmpty())
        m_activityTypes << kdeConnect;
    if (!findProgram(QStringLiteral("bluetooth-sendto")).isEmpty())
        m_activityTypes << bluetooth;
}

bool ShareSheet::present(const QList<QUrl> &items, Completion completion, const QString &note,
                         const QString &summary, const QString &noteDetail)
{
    QQuickWindow *window = Presenter::window();
    // On refusal the completion is dropped without running.
    if (!window || !window->contentItem() || Presenter::shared().isPresenting())
        return false;
    // The sheet has no parent. It is deleted here when presenting fails, and otherwise by
    // deleteLater in finish() or in the destroyed handler below.
    auto *sheet = new ShareSheet(items, std::move(completion));
    sheet->m_note = note;
    sheet->m_summary = summary;
    sheet->m_noteDetail = noteDetail;
    const QQuickItem *root = window->contentItem();
    const bool popover = Device::idiom() == Device::Idiom::Pad;
    // On a tablet the popover points at a zero-size rectangle in the middle of the root view.
    const QRectF sourceRect(root->width() / 2, root->height() / 2, 0, 0);
    const QVariantMap properties{
        {QStringLiteral("sheet"), QVariant::fromValue(static_cast<QObject *>(sheet))},
        {QStringLiteral("popover"), popover},
        {QStringLiteral("sourceRect"), sourceRect},
    };
    if (!Presenter::shared().present(Presentation::ShareSheet, properties)) {
        delete sheet;
        return false;
    }
    // Set only after a successful presentation, so current() never returns a sheet that is not
    // shown.
    s_current = sheet;
    // Closed from outside (the window went away, another part dismissed it): that is a cancel.
    // The completion waits for the next turn of the event loop: the sheet may go down with its
    // window, and what the completion starts (another presentation) must not find that window
    // half destroyed. When the application is quitting, no turn comes and nothing follows.
    if (QQuickItem *content = Presenter::shared().presentedItem()) {
        // The sheet is the connection's context, so the connection drops when the sheet is
        // deleted. m_finishing makes this return when finish() itself dismissed the item. A close
        // after a failed target reports that target and its error; otherwise the activity and
        // error are empty.
        QObject::connect(content, &QObject::destroyed, sheet, [sheet] {
            if (sheet->m_finishing)
                return;
            sheet->m_finishing = true;
            Completion completion = std::move(sheet->m_completion);
            const QString activity = sheet->m_failedActivity;
            const QString errorText = sheet->m_errorText;
            emit sheet->finished(activity, false, {}, errorText);
            sheet->deleteLater();
            if (completion) {
                QTimer::singleShot(0, qApp, [completion = std::move(completion), activity, errorText] {
                    completion(activity, false, {}, errorText);
                });
            }
        });
    }
    return true;
}

bool ShareSheet::presentExport(const ExportContent &content, ExportChoice choose, Completion completion)
{
    // present() sets s_current, and only then are the export content and chooser attached.
    // contentChanged makes the QML read formats() and the choices again.
    if (!present(content.items, std::move(completion), content.note, content.summary, content.noteDetail))
        return false;
    s_current->m_export = content;
    s_current->m_choose = std::move(choose);
    emit s_current->contentChanged();
    return true;
}

QVariantList ShareSheet::formats() const
{
    QVariantList list;
    // Without a chooser (a plain file share) no formats are offered.
    if (!m_choose)
        return list;
    for (const ExportFormat &format : ExportFormats::all()) {
        list.append(QVariantMap{{QStringLiteral("id"), QString::fromLatin1(format.id)},
                                {QStringLiteral("label"), format.label()},
                                {QStringLiteral("subtitle"), format.subtitle()}});
    }
    return list;
}

void ShareSheet::chooseExport(const QString &formatId, bool photos, bool keepDuplicates)
{
    // Ignored while an update or a target runs, and for unknown format ids.
    if (!m_choose || m_updating || !m_running.isEmpty() || !ExportFormats::find(formatId))
        return;
    // Picking the choices the file already has does not export again.
    if (formatId == m_export.formatId && photos == m_export.photos && keepDuplicates == m_export.keepDuplicates)
        return;
    clearError();
    // m_updating stays set until the chooser answers with updateExport(), updateFailed() or
    // updateCancelled(). Until then perform() and chooseExport() do nothing.
    m_updating = true;
    m_updateProgressVisible = false;
    m_updateProgress = 0;
    m_updateProgressText.clear();
    emit updateChanged();
    m_choose(formatId, photos, keepDuplicates);
}

void ShareSheet::cancelUpdate()
{
    // Only asks. The updating state ends when updateCancelled() or another answer comes.
    if (m_updating)
        emit updateCancelRequested();
}

void ShareSheet::updateExport(const ExportContent &content)
{
    // The items are replaced too, so later targets send the new file. m_activityTypes is not
    // rebuilt, so "Save to…" still follows the count at construction.
    m_items = content.items;
    m_summary = content.summary;
    m_note = content.note;
    m_noteDetail = content.noteDetail;
    m_export = content;
    m_updating = false;
    m_updateProgressVisible = false;
    emit contentChanged();
    emit updateChanged();
}

void ShareSheet::updateFailed(const QString &message, const QString &detail)
{
    // The previous file stays. The error shows like a target's but sets no m_failedActivity, so a
    // close afterwards reports an empty activity with this text.
    m_updating = false;
    m_updateProgressVisible = false;
    emit updateChanged();
    // The choices still show the file the sheet has: the QML reads them back from contentChanged.
    emit contentChanged();
    m_errorText = message;
    m_errorDetail = detail;
    emit errorTextChanged();
}

void ShareSheet::updateCancelled()
{
    // Clears the updating state without touching the file or any error.
    m_updating = false;
    m_updateProgressVisible = false;
    emit updateChanged();
    emit contentChanged();
}

void ShareSheet::setUpdateProgress(bool visible, qsizetype done, qsizetype total)
{
    // Ignored unless an update is running. A total of 0 gives 0 instead of dividing. For example,
    // 3 of 12 gives 0.25 and "Exporting 3 of 12", with the numbers in the user's locale.
    if (!m_updating)
        return;
    m_updateProgressVisible = visible;
    m_updateProgress = total > 0 ? double(done) / double(total) : 0;
    const QLocale locale;
    m_updateProgressText = ShareSheetTexts::tr("Exporting %1 of %2")
                               .arg(locale.toString(qlonglong(done)), locale.toString(qlonglong(total)));
    emit updateChanged();
}

ShareSheet *ShareSheet::current()
{
    return s_current.data();
}

QString ShareSheet::findProgram(const QString &name)
{
    // Empty when the name is not found on PATH.
    return QStandardPaths::findExecutable(name);
}

QVariantList ShareSheet::activities() const
{
    QVariantList list;
    // The titles follow the order of m_activityTypes. An unknown type would get an empty title.
    for (const QString &type : m_activityTypes) {
        QString title;
        if (type == saveToFiles)
            title = ShareSheetTexts::tr("Save to…");
        else if (type == email)
            title = ShareSheetTexts::tr("Email");
        else if (type == openWith)
            title = ShareSheetTexts::tr("Open with…");
        else if (type == copy)
            title = ShareSheetTexts::tr("Copy");
        else if (type == kdeConnect)
            title = ShareSheetTexts::tr("KDE Connect");
        else if (type == bluetooth)
            title = ShareSheetTexts::tr("Bluetooth");
        list.append(QVariantMap{{QStringLiteral("type"), type}, {QStringLiteral("title"), title}});
    }
    return list;
}

QStringList ShareSheet::localPaths() const
{
    // A URL that is not a local file gives an empty path.
    QStringList paths;
    for (const QUrl &url : m_items)
        paths << url.toLocalFile();
    return paths;
}

void ShareSheet::perform(const QString &activityType)
{
    // Only one target at a time, none while the export is updating or the sheet is closing, and
    // only types the sheet offered.
    if (m_finishing || m_updating || !m_running.isEmpty() || !m_activityTypes.contains(activityType))
        return;
    // Trying again: the last error has had its say.
    clearError();
    const QStringList paths = localPaths();
    if (activityType == saveToFiles) {
        // Marked running before asking for a place, because saveTo() and the portal's fallback act
        // only while saveToFiles runs.
        setRunning(saveToFiles);
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Falls back to the home folder when there is no Documents folder.
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
        const QString fileName = QFileInfo(paths.value(0)).fileName();
        // The portal or the QML dialog (saveLocationRequested) picks the place. Both end in
        // saveTo() or cancelSave().
        if (FileChooserPortal::isAvailable())
            askPortalForPlace(folder, fileName);
        else
            emit saveLocationRequested(QUrl::fromLocalFile(folder + QLatin1Char('/') + fileName));
    } else if (activityType == email) {
        QStringList arguments;
        // One --attach pair per file.
        for (const QString &path : paths)
            arguments << QStringLiteral("--attach") << path;
        run(activityType, QStringLiteral("xdg-email"), arguments);
    } else if (activityType == openWith) {
        // Only the first file is opened.
        run(activityType, QStringLiteral("xdg-open"), {paths.value(0)});
    } else if (activityType == copy) {
        copyToClipboard();
    } else if (activityType == kdeConnect) {
        runKdeConnect();
    } else if (activityType == bluetooth) {
        // All files go to bluetooth-sendto as arguments.
        run(activityType, QStringLiteral("bluetooth-sendto"), paths);
    }
}

void ShareSheet::setRunning(const QString &activityType)
{
    if (m_running == activityType)
        return;
    m_running = activityType;
    emit runningActivityChanged();
}

void ShareSheet::askPortalForPlace(const QString &folder, const QString &fileName)
{
    // The portal is parented to the sheet, and each outcome deletes it later rather than inside
    // its own signal.
    auto *portal = new FileChooserPortal(this);
    const auto done = [portal] { portal->deleteLater(); };
    connect(portal, &FileChooserPortal::chosen, this, [this, done](const QUrl &file) {
        done();
        saveTo(file);
    });
    connect(portal, &FileChooserPortal::cancelled, this, [this, done] {
        done();
        cancelSave();
    });
    // A portal without a file chooser: the sheet's own dialog.
    connect(portal, &FileChooserPortal::unavailable, this, [this, done, folder, fileName] {
        done();
        // If the save was called off in the meantime, no dialog opens.
        if (m_running == saveToFiles)
            emit saveLocationRequested(QUrl::fromLocalFile(folder + QLatin1Char('/') + fileName));
    });
    portal->saveFile(Presenter::window(), ShareSheetTexts::tr("Save Contacts"), folder, fileName);
}

void ShareSheet::run(const QString &activityType, const QString &program, const QStringList &arguments)
{
    const QString path = findProgram(program);
    // A missing program fails with the "nothing set up" wording without starting anything or
    // marking a target running.
    if (path.isEmpty()) {
        fail(activityType, humanError(activityType, kNotInstalled),
             ShareSheetTexts::tr("%1 is not installed").arg(program));
        return;
    }
    setRunning(activityType);
    auto *process = new QProcess(this);
    // Remembers the latest process so that cancel() can kill it.
    m_process = process;
    process->setProgram(path);
    process->setArguments(arguments);
    connect(process, &QProcess::finished, this, [this, process, program, activityType] {
        process->deleteLater();
        // A result that arrives after the running target changed is ignored.
        if (m_running != activityType)
            return;
        setRunning({});
        // Success needs a normal exit with code 0. A crash passes -1 to humanError.
        if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
            succeed(activityType);
        else
            fail(activityType,
                 humanError(activityType, process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1),
                 processError(program, *process));
    });
    connect(process, &QProcess::errorOccurred, this,
            [this, process, program, activityType](QProcess::ProcessError e) {
                // QProcess does not emit finished when the start fails, so that case is reported
                // here. Other error kinds are ignored here.
                if (e != QProcess::FailedToStart || m_running != activityType)
                    return;
                process->deleteLater();
                setRunning({});
                fail(activityType, humanError(activityType, kNotInstalled),
                     ShareSheetTexts::tr("%1 could not be started: %2").arg(program, process->errorString()));
            });
    process->start();
}

// Two steps: list the reachable device ids, then share to the first one through run(). The
// finished handler clears running, and run() marks KDE Connect running again.
void ShareSheet::runKdeConnect()
{
    const QString program = QStringLiteral("kdeconnect-cli");
    const QString path = findProgram(program);
    if (path.isEmpty()) {
        fail(kdeConnect, humanError(kdeConnect, kNotInstalled), ShareSheetTexts::tr("%1 is not installed").arg(program));
        return;
    }
    setRunning(kdeConnect);
    auto *list = new QProcess(this);
    m_process = list;
    connect(list, &QProcess::finished, this, [this, list, program] {
        list->deleteLater();
        if (m_running != kdeConnect)
            return;
        setRunning({});
        if (list->exitStatus() != QProcess::NormalExit || list->exitCode() != 0) {
            fail(kdeConnect, humanError(kdeConnect, list->exitCode()), processError(program, *list));
            return;
        }
        // One id per line, with empty lines skipped. Only the first device gets the files.
        const QStringList devices = QString::fromLocal8Bit(list->readAllStandardOutput())
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (devices.isEmpty()) {
            fail(kdeConnect, ShareSheetTexts::tr("No KDE Connect device is reachable"),
                 ShareSheetTexts::tr("kdeconnect-cli --list-available listed no device"));
            return;
        }
        QStringList arguments{QStringLiteral("--device"), devices.first().trimmed()};
        for (const QString &path : localPaths())
            arguments << QStringLiteral("--share") << path;
        run(kdeConnect, program, arguments);
    });
    list->start(path, {QStringLiteral("--list-available"), QStringLiteral("--id-only")});
}

// Returns an empty URL for an empty name, "." or "..", a name with '/', or a folder that is not
// local. For example, folder /tmp/out and " list " with vCardsOnly gives /tmp/out/list.vcf.
QUrl ShareSheet::saveTarget(const QUrl &folder, const QString &name, bool vCardsOnly)
{
    QString fileName = name.trimmed();
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || !folder.isLocalFile())
        return {};
    if (vCardsOnly && !fileName.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive) &&
        !fileName.endsWith(QLatin1String(".vcard"), Qt::CaseInsensitive))
        fileName += QLatin1String(".vcf");
    QString path = folder.toLocalFile();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QUrl::fromLocalFile(path + fileName);
}

QString ShareSheet::sizeText(qint64 bytes)
{
    return ExportJob::sizeText(bytes);
}

bool ShareSheet::isExistingFile(const QUrl &file)
{
    return file.isLocalFile() && QFileInfo::exists(file.toLocalFile());
}

QString ShareSheet::copiedFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/pellumo/copied");
}

unsigned ShareSheet::userFileMode(const QString &path)
{
    struct stat existing;
    // An existing regular file keeps its own permission bits, so overwriting it does not change
    // its mode.
    if (::stat(QFile::encodeName(path).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    // The umask, read without changing it (Linux 4.7 and later); else set and put back at once.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The line reads like "Umask:\t0022" and is parsed as octal. A mask of 022 gives
                // 0644.
                const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return 0666 & ~mask;
            }
        }
    }
    // umask() can only be read by setting it, so 0077 is set for a moment and the old mask put
    // back at once.
    const mode_t mask = ::umask(0077);
    ::umask(mask);
    return 0666 & ~unsigned(mask);
}

void ShareSheet::copyToClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        fail(copy, ShareSheetTexts::tr("The contacts could not be copied"),
             ShareSheetTexts::tr("There is no clipboard"));
        return;
    }
    // The file pasted somewhere must still be there after Pellumo has restarted (and emptied its
    // outputs): the clipboard points to a copy of its own, replaced by the next Copy.
    const QString folder = copiedFolder();
    // The folder is made private to the user (0700).
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QByteArray cards;
    QList<QUrl> files;
    // The first file that cannot be read or copied stops the copy before anything reaches the
    // clipboard. Copies already written stay. Copies are named by file name, so the same name
    // overwrites the previous one.
    for (const QString &path : localPaths()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(copy, ShareSheetTexts::tr("The contacts could not be copied"),
                 ShareSheetTexts::tr("Could not read %1: %2").arg(path, file.errorString()));
            return;
        }
        const QByteArray data = file.readAll();
        const QUrl kept = QUrl::fromLocalFile(folder + QLatin1Char('/') + QFileInfo(path).fileName());
        QString error;
        if (!FileSystem::writeAtomically(kept, data, &error)) {
            fail(copy, ShareSheetTexts::tr("The contacts could not be copied"), error);
            return;
        }
        // An archive (one file per contact) is no text: only the file goes on the clipboard.
        if (path.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive))
            cards += data;
        files << kept;
    }
    auto *mime = new QMimeData;
    // Text is set only when at least one .vcf was copied. An archive alone puts only the file URLs
    // on the clipboard.
    if (!cards.isEmpty()) {
        mime->setData(QStringLiteral("text/vcard"), cards);
        // Pasted into a note or a chat: the contacts themselves.
        mime->setText(QString::fromUtf8(cards));
    }
    mime->setUrls(files);
    // The clipboard takes ownership of the mime data.
    clipboard->setMimeData(mime);
    // succeed() closes the sheet, and the notice then confirms the copy.
    succeed(copy);
    Notice::show(ShareSheetTexts::tr("Copied"));
}

void ShareSheet::saveTo(const QUrl &destination)
{
    // A place that arrives after the save was called off is ignored.
    if (m_running != saveToFiles)
        return;
    setRunning({});
    if (!destination.isLocalFile()) {
        fail(saveToFiles, ShareSheetTexts::tr("Choose a place on this computer to save to"),
             ShareSheetTexts::tr("Not a local file: %1").arg(destination.toString()));
        return;
    }
    const QString source = localPaths().value(0);
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(saveToFiles, ShareSheetTexts::tr("The file could not be saved"),
             ShareSheetTexts::tr("Could not read %1: %2").arg(source, file.errorString()));
        return;
    }
    QString error;
    // The mode comes from userFileMode, so a replaced file keeps its mode and a new one follows
    // the umask.
    if (!FileSystem::writeAtomically(destination, file.readAll(), &error,
                                     userFileMode(destination.toLocalFile()))) {
        fail(saveToFiles, ShareSheetTexts::tr("The file could not be saved there"), error);
        return;
    }
    // The destination is the only returned item.
    succeed(saveToFiles, {destination});
}

void ShareSheet::cancelSave()
{
    // Only ends the pending save. The sheet stays open with no error, so another target can be
    // picked.
    if (m_running == saveToFiles)
        setRunning({});
}

void ShareSheet::cancel()
{
    if (m_finishing)
        return;
    // Disconnected first, so the process's finished and error handlers do not report anything
    // after the kill.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        m_process->kill();
    }
    setRunning({});
    // After a failed target, closing the sheet reports that failure.
    finish(m_failedActivity, false, {}, m_errorText);
}

void ShareSheet::succeed(const QString &activityType, const QVariantList &returned)
{
    finish(activityType, true, returned, {});
}

void ShareSheet::fail(const QString &activityType, const QString &message, const QString &detail)
{
    // A failure does not close the sheet. It stays open with the error shown, and the next
    // perform() clears it.
    qCWarning(lcShare).noquote() << message << "-" << detail;
    m_failedActivity = activityType;
    m_errorText = message;
    m_errorDetail = detail;
    emit errorTextChanged();
}

void ShareSheet::clearError()
{
    // Emits only when there was something to clear.
    if (m_errorText.isEmpty() && m_failedActivity.isEmpty())
        return;
    m_failedActivity.clear();
    m_errorText.clear();
    m_errorDetail.clear();
    emit errorTextChanged();
}

void ShareSheet::finish(const QString &activityType, bool completed, const QVariantList &returned,
                        const QString &error)
{
    // Set first, so perform(), cancel() and the destroyed handler from present() all stop acting
    // on this sheet.
    m_finishing = true;
    // The completion is taken out before finished is emitted, so it runs at most once. deleteLater
    // keeps the sheet alive until this call returns.
    auto done = [self = QPointer<ShareSheet>(this), activityType, completed, returned, error] {
        if (!self)
            return;
        Completion completion = std::move(self->m_completion);
        emit self->finished(activityType, completed, returned, error);
        self->deleteLater();
        if (completion)
            completion(activityType, completed, returned, error);
    };
    // With a window, done runs in dismiss's callback, once the sheet is gone. Without one it runs
    // at once.
    if (Presenter::window())
        Presenter::shared().dismiss(done);
    else
        done();
}

} // namespace pellumo
