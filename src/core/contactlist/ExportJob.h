// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The export of a selection as a job: the cards are read from the store in bounded batches, each
// read through our vCard reader and written by its writer straight into a temporary file beside
// the target, which is then read back and compared with what was meant (number of cards, each
// card's UID, or its position where it has none, and its length in bytes) before it is renamed
// over the target. Memory follows the largest card and a few batches, not the book.
//
// The job runs on a thread of its own (start()) or on the calling thread (run()); inside, two
// helper threads read the next batches of cards while the job writes the one before, and another
// looks for likely duplicates beside the writing. It reports progress at most once a frame and
// always once at the total, can be cancelled from any thread, and ends with a Summary. A cancel
// or a failure removes the temporary and leaves the target as it was. A target that cannot be
// replaced (standard output, a FIFO, a device) is written as a stream and cannot be read back:
// its summary says it was not checked.
//
// The cards are written in the format the options name (a row of ExportFormats: vCard 3.0, 4.0,
// 2.1, or a zip with one card file per contact), with or without photos. Exact duplicates (the
// same card but for UID, REV and PRODID) are left out unless kept, likely duplicates (the same
// name and a phone number, or an e-mail address) are kept and listed, and the properties a
// format has no place for are counted: the summary says all of it. The address book is never
// changed. A zip is assembled from the cards once they are all written (its entry names must be
// known first) and checked entry by entry: each entry's name, its size and the card it holds.
#pragma once

#include "core/addressbook/Contact.h"
#include "core/contactlist/ContactExporter.h"
#include "core/export/ExportFormats.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace pellumo {

class ContactStore;

class ExportJob : public QObject
{
    Q_OBJECT
public:
    // Where the file goes.
    enum class TargetKind {
        AppFile,  // a file of the application's own (the outputs folder): replaced atomically, mode 0600
        UserFile, // a file the user named, by the rules of FileSystem::writeUserFile()
    };

    // How the file is written.
    struct Options
    {
        const ExportFormat *format = &ExportFormats::defaultFormat();
        bool photos = true;
        bool keepDuplicates = false; // false: exact duplicates are left out
        // Also work out the size the file would have with the photos switched the other way
        // (Summary::bytesOtherPhotos): each card with a photo is written a second time, aside.
        bool measureOtherPhotos = false;
        // The ISO 3166 region whose phone numbers are written without a country code ("GB");
        // empty: the locale's.
        std::string region;
    };

    // Two contacts that are probably one person (both are in the file).
    struct LikelyDuplicate
    {
        Contact first;
        Contact second;
        bool samePhone = false;
        bool sameEmail = false;
    };

    struct Summary
    {
        qsizetype written = 0; // cards in the file
        qint64 bytes = 0;      // the file's size
        bool checked = false;  // read back and found as meant
        bool cancelled = false;
        QList<ContactExporter::LeftOut> leftOut; // in the order asked for
        qint64 elapsedMs = 0; // the whole job
        qint64 checkMs = 0;   // of which reading the file back
        QString formatId;                        // the ExportFormat written
        bool photos = true;
        QList<Contact> exactDuplicates; // the later copies, left out unless duplicates were kept
        bool duplicatesKept = false;
        QList<LikelyDuplicate> likelyDuplicates; // in the file order of their second contact
        qsizetype carriedAsX = 0;    // properties the format has no place for, written as X-
        qsizetype photosLeftOut = 0; // PHOTO properties left out on request
        // The file's size with the photos switched the other way; -1 when not measured.
        qint64 bytesOtherPhotos = -1;
        // Empty on success; else why there is no new file (the old one is as it was). Names no contact.
        QString error;
        [[nodiscard]] bool ok() const { return error.isEmpty() && !cancelled; }
    };

    // What the job writes for one card, before it is written: a test changes it to stand for a
    // writer that went wrong. `index` counts the cards written, from 0.
    using WriteFault = std::function<void(qsizetype index, std::string &bytes)>;

    ExportJob(std::shared_ptr<const ContactStore> store, QList<Contact> contacts, QString target,
              TargetKind kind, QObject *parent = nullptr);
    // Cancels a job still running and waits for its thread.
    ~ExportJob() override;

    // Runs the job on a thread of its own; progress() and finished() arrive on this object's thread.
    void start();
    // Runs the job on the calling thread and returns its summary; `onProgress` (when given) is
    // called there, at most once a frame and once at the total. finished() is emitted too.
    Summary run(const std::function<void(qsizetype done, qsizetype total, qint64 bytes)> &onProgress = {});
    // Asks the job to stop; it ends soon after with a cancelled summary. Safe from any thread and
    // from a signal handler.
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    [[nodiscard]] bool isRunning() const { return m_running.load(); }
    [[nodiscard]] qsizetype total() const { return m_contacts.size(); }

    // Set before start() or run(); the default is vCard 3.0 with photos, exact duplicates left out.
    void setOptions(const Options &options) { m_options = options; }
    [[nodiscard]] const Options &options() const { return m_options; }

    void setWriteFault(WriteFault fault) { m_writeFault = std::move(fault); }
    // Cards read from the store at a time (default 64).
    void setBatchSize(qsizetype size) { m_batchSize = std::max<qsizetype>(1, size); }

    // For the user: "100,000 contacts · 51.5 MB · checked", in the locale's digit grouping.
    [[nodiscard]] static QString summaryLine(const Summary &summary);
    // For the user: "2 left out: no longer in the address book", the reasons without names.
    [[nodiscard]] static QString leftOutLine(const QList<ContactExporter::LeftOut> &leftOut);
    // For the user, one line each, in this order, only what happened: "3 exact duplicates left
    // out", "2 possible duplicates", "4 properties kept as X-", "5 photos left out".
    // Without `possibleDuplicates`, the "2 possible duplicates" line is not among them.
    [[nodiscard]] static QStringList formatLines(const Summary &summary, bool possibleDuplicates = true);
    // "2 possible duplicates"; empty for none.
    [[nodiscard]] static QString possibleDuplicatesLine(const Summary &summary);
    // "Ann Smith and Ann Smith: same phone number", one line per likely pair.
    [[nodiscard]] static QStringList likelyDuplicateLines(const Summary &summary);
    // A size as the summary shows it: "51.5 MB" (decimal units), "812 bytes".
    [[nodiscard]] static QString sizeText(qint64 bytes, bool localized = true);

    // The shortest time between two progress reports, in milliseconds.
    static constexpr int progressInterval = 16;

signals:
    void progress(qsizetype done, qsizetype total, qint64 bytes);
    void finished(const pellumo::ExportJob::Summary &summary);

private:
    Summary execute(const std::function<void(qsizetype, qsizetype, qint64)> &report);
    Summary runSteps(const std::function<void(qsizetype, qsizetype, qint64)> &report);

    std::shared_ptr<const ContactStore> m_store;
    QList<Contact> m_contacts;
    QString m_target;
    TargetKind m_kind;
    Options m_options;
    WriteFault m_writeFault;
    qsizetype m_batchSize = 64;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

} // namespace pellumo

Q_DECLARE_METATYPE(pellumo::ExportJob::Summary)
