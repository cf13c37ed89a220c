// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The share sheet: offers files to the places a Linux desktop can hand them to. It is an in-window
// sheet presented through the Presenter (a bottom sheet on a phone, a popover on a tablet) whose
// targets are real:
//
//   Save to…      a save dialog (the desktop portal's where one runs, the sheet's own otherwise),
//                 then an atomic copy with the user's usual file mode (it is their file)
//   Email         xdg-email --attach FILE
//   Open with…    xdg-open FILE (the desktop's handler for the file's type)
//   Copy          the clipboard: the cards as text/vcard and text/plain, and as text/uri-list a
//                 copy of the file kept in $XDG_CACHE_HOME/pellumo/copied (folder 0700, file 0600),
//                 where the next start's clean-up of the outputs does not reach; then "Copied"
//   KDE Connect   kdeconnect-cli --share, only where kdeconnect-cli is installed
//   Bluetooth     bluetooth-sendto, only where it is installed
//
// Its completion runs once, after the sheet has gone, with the activity type, whether it completed,
// the items it returned and an error text. A target that fails shows its error in the sheet, in
// words a user reads (errorText) with the technical detail on request (errorDetail); the sheet stays
// open and the error goes as soon as the user tries again. Closing the sheet then reports that
// error and never a success.
//
// For an export the sheet also offers its choices (ExportChoices): a Format row listing the
// formats of the export table, a Photos switch with the file's size each way and, where the
// export found exact duplicates, a switch to keep them. Changing any of them asks the owner, through the sheet's ExportChoice callback, for a new export; meanwhile the
// targets wait (a progress row with Cancel shows once the owner says so, after a moment), then
// the sheet shows the new file (updateExport) or, when the new export failed or was cancelled,
// keeps the file it had with the choices that made it.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <algorithm>
#include <climits>
#include <functional>

class QProcess;

namespace pellumo {

class ShareSheet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<QUrl> items READ items NOTIFY contentChanged)
    // [{ type, title }] in the order the sheet shows them.
    Q_PROPERTY(QVariantList activities READ activities CONSTANT)
    // The activity that is running (a helper program, the file chooser); empty when none.
    Q_PROPERTY(QString runningActivity READ runningActivity NOTIFY runningActivityChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString errorDetail READ errorDetail NOTIFY errorTextChanged)
    // A line about what is shared, shown under the sheet's title (say, which contacts were left
    // out of the file); empty for none.
    Q_PROPERTY(QString note READ note NOTIFY contentChanged)
    // More about the note, shown when the note is tapped (say, who was left out); empty for none.
    Q_PROPERTY(QString noteDetail READ noteDetail NOTIFY contentChanged)
    // What the files hold, under the title ("100,000 contacts · 51.5 MB · checked"); empty for none.
    Q_PROPERTY(QString summary READ summary NOTIFY contentChanged)
    // The export's choices; `formats` is empty for a sheet that offers none. [{ id, label, subtitle }]
    Q_PROPERTY(QVariantList formats READ formats NOTIFY contentChanged)
    Q_PROPERTY(QString formatId READ formatId NOTIFY contentChanged)
    Q_PROPERTY(bool photos READ photos NOTIFY contentChanged)
    // The file's size with photos and without ("51.5 MB"); empty when not known.
    Q_PROPERTY(QString sizeWithPhotos READ sizeWithPhotos NOTIFY contentChanged)
    Q_PROPERTY(QString sizeWithoutPhotos READ sizeWithoutPhotos NOTIFY contentChanged)
    // Whether the file keeps exact duplicates, and how many the export found (kept or not).
    Q_PROPERTY(bool keepDuplicates READ keepDuplicates NOTIFY contentChanged)
    Q_PROPERTY(int exactDuplicates READ exactDuplicates NOTIFY contentChanged)
    // What the format did: "3 exact duplicates left out · 4 properties kept as X-"; empty for nothing.
    Q_PROPERTY(QString formatNote READ formatNote NOTIFY contentChanged)
    // "2 possible duplicates", and the pairs, one a line, shown on a tap.
    Q_PROPERTY(QString duplicatesNote READ duplicatesNote NOTIFY contentChanged)
    Q_PROPERTY(QString duplicatesDetail READ duplicatesDetail NOTIFY contentChanged)
    // A new export for changed choices is running: the targets wait.
    Q_PROPERTY(bool updating READ updating NOTIFY updateChanged)
    // Its progress row, shown only once the owner says so ("Exporting 41,200 of 100,000").
    Q_PROPERTY(bool updateProgressVisible READ updateProgressVisible NOTIFY updateChanged)
    Q_PROPERTY(QString updateProgressText READ updateProgressText NOTIFY updateChanged)
    Q_PROPERTY(double updateProgress READ updateProgress NOTIFY updateChanged)
public:
    // What an export's sheet shows of its file.
    struct ExportContent
    {
        QList<QUrl> items;
        QString summary;
        QString note;
        QString noteDetail;
        QString formatId;
        bool photos = true;
        QString sizeWithPhotos;
        QString sizeWithoutPhotos;
        bool keepDuplicates = false;
        qsizetype exactDuplicates = 0;
        QString formatNote;
        QString duplicatesNote;
        QString duplicatesDetail;
    };
    // Asked for a new export with these choices; the owner answers with updateExport(),
    // updateFailed() or updateCancelled().
    using ExportChoice = std::function<void(const QString &formatId, bool photos, bool keepDuplicates)>;
    using Completion = std::function<void(const QString &activityType, bool completed,
                                          const QVariantList &returnedItems, const QString &error)>;

    static inline const QString saveToFiles = QStringLiteral("pellumo.share.save-to-files");
    static inline const QString email = QStringLiteral("pellumo.share.email");
    static inline const QString openWith = QStringLiteral("pellumo.share.open-with");
    static inline const QString copy = QStringLiteral("pellumo.share.copy");
    static inline const QString kdeConnect = QStringLiteral("pellumo.share.kde-connect");
    static inline const QString bluetooth = QStringLiteral("pellumo.share.bluetooth");

    // Presents a sheet for `items` (local files) over the first window: a popover anchored at
    // `sourceRect` (in the window's coordinates) on a tablet, a bottom sheet elsewhere. Returns
    // false when there is no window or something is already presented; the completion never runs
    // then.
    static bool present(const QList<QUrl> &items, Completion completion, const QString &note = {},
                        const QString &summary = {}, const QString &noteDetail = {});
    // The same for an export's file, with its choices.
    static bool presentExport(const ExportContent &content, ExportChoice choose, Completion completion);
    // The sheet on screen, if any.
    [[nodiscard]] static ShareSheet *current();

    [[nodiscard]] const QList<QUrl> &items() const { return m_items; }
    [[nodiscard]] QVariantList activities() const;
    [[nodiscard]] QStringList activityTypes() const { return m_activityTypes; }
    [[nodiscard]] const QString &runningActivity() const { return m_running; }
    [[nodiscard]] const QString &errorText() const { return m_errorText; }
    [[nodiscard]] const QString &errorDetail() const { return m_errorDetail; }
    [[nodiscard]] const QString &note() const { return m_note; }
    [[nodiscard]] const QString &noteDetail() const { return m_noteDetail; }
    [[nodiscard]] const QString &summary() const { return m_summary; }
    [[nodiscard]] QVariantList formats() const;
    [[nodiscard]] const QString &formatId() const { return m_export.formatId; }
    [[nodiscard]] bool photos() const { return m_export.photos; }
    [[nodiscard]] const QString &sizeWithPhotos() const { return m_export.sizeWithPhotos; }
    [[nodiscard]] const QString &sizeWithoutPhotos() const { return m_export.sizeWithoutPhotos; }
    [[nodiscard]] bool keepDuplicates() const { return m_export.keepDuplicates; }
    [[nodiscard]] int exactDuplicates() const { return int(std::min<qsizetype>(m_export.exactDuplicates, INT_MAX)); }
    [[nodiscard]] const QString &formatNote() const { return m_export.formatNote; }
    [[nodiscard]] const QString &duplicatesNote() const { return m_export.duplicatesNote; }
    [[nodiscard]] const QString &duplicatesDetail() const { return m_export.duplicatesDetail; }
    [[nodiscard]] bool updating() const { return m_updating; }
    [[nodiscard]] bool updateProgressVisible() const { return m_updateProgressVisible; }
    [[nodiscard]] const QString &updateProgressText() const { return m_updateProgressText; }
    [[nodiscard]] double updateProgress() const { return m_updateProgress; }

    // Asks for the export in this format (an id of the table) with these photo and duplicate
    // choices; nothing when it is the file shown or a new export is running already.
    Q_INVOKABLE void chooseExport(const QString &formatId, bool photos, bool keepDuplicates);
    // Stops the new export; the sheet keeps the file it has.
    Q_INVOKABLE void cancelUpdate();
    // The owner's answers.
    void updateExport(const ExportContent &content);
    void updateFailed(const QString &message, const QString &detail);
    void updateCancelled();
    void setUpdateProgress(bool visible, qsizetype done, qsizetype total);

    // Runs one target. Save to… asks the desktop portal for a place, or, without a portal, asks
    // the sheet to show its own save dialog (saveLocationRequested); the dialog's answer comes
    // back through saveTo() or cancelSave().
    Q_INVOKABLE void perform(const QString &activityType);
    Q_INVOKABLE void saveTo(const QUrl &destination);
    Q_INVOKABLE void cancelSave();
    // For the sheet's save dialog: the file `name` in `folder`, with ".vcf" added to a name
    // without an extension while `vCardsOnly`; empty when `name` is no file name (empty, ".", "..",
    // or with a slash).
    Q_INVOKABLE static QUrl saveTarget(const QUrl &folder, const QString &name, bool vCardsOnly);
    Q_INVOKABLE static bool isExistingFile(const QUrl &file);
    // A file's size as the dialog lists it, in the units and language of the export's summary.
    Q_INVOKABLE static QString sizeText(qint64 bytes);
    // Where Copy keeps the copy of the file that the clipboard points to.
    [[nodiscard]] static QString copiedFolder();
    // The mode a file the user saves gets: an existing file's own, else 0666 less the umask.
    [[nodiscard]] static unsigned userFileMode(const QString &path);
    // Closes the sheet without sharing.
    Q_INVOKABLE void cancel();

    // The programs the targets run; tests point them elsewhere.
    [[nodiscard]] static QString findProgram(const QString &name);

signals:
    void runningActivityChanged();
    void contentChanged();
    void updateChanged();
    // The user cancelled the new export (the owner stops it and answers updateCancelled()).
    void updateCancelRequested();
    void errorTextChanged();
    // The sheet shows its save dialog, suggesting this file (in the documents folder).
    void saveLocationRequested(const QUrl &suggestedFile);
    // The outcome, as the completion gets it, once the sheet has gone (just before the completion).
    void finished(const QString &activityType, bool completed, const QVariantList &returnedItems,
                  const QString &error);

private:
    ShareSheet(QList<QUrl> items, Completion completion);

    void run(const QString &activityType, const QString &program, const QStringList &arguments);
    void runKdeConnect();
    void copyToClipboard();
    void succeed(const QString &activityType, const QVariantList &returned = {});
    void fail(const QString &activityType, const QString &message, const QString &detail);
    void clearError();
    void askPortalForPlace(const QString &folder, const QString &fileName);
    void finish(const QString &activityType, bool completed, const QVariantList &returned,
                const QString &error);
    void setRunning(const QString &activityType);
    [[nodiscard]] QStringList localPaths() const;

    QList<QUrl> m_items;
    Completion m_completion;
    QStringList m_activityTypes;
    QString m_running;
    QString m_errorText;
    QString m_errorDetail;
    QString m_note;
    QString m_noteDetail;
    QString m_summary;
    QString m_failedActivity;
    QPointer<QProcess> m_process;
    bool m_finishing = false;
    ExportContent m_export;
    ExportChoice m_choose;
    bool m_updating = false;
    bool m_updateProgressVisible = false;
    QString m_updateProgressText;
    double m_updateProgress = 0;
};

} // namespace pellumo
