// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/contactlist/ExportJob.h"

#include "core/addressbook/ContactStore.h"
#include "core/system/FileSystem.h"
#include "core/vcard/VCard.h"
#include "core/vcard/VCardReader.h"
#include "core/vcard/VCardWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pellumo {

namespace {

struct ExportJobTexts
{
    Q_DECLARE_TR_FUNCTIONS(ExportJob)
};

// What one card of the file was meant to be.
struct Meant
{
    std::string uid;
    std::size_t length = 0;
};

// Writes the whole of `bytes` to a stream.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Reads the file at `path` back with our reader, a piece at a time, and compares its cards with
// `meant`. Empty when they agree; else what differs (for the log and the error, naming nobody).
// Stops early, returning an empty string, once `cancelled` is set.
QString compareWithFile(const QByteArray &path, const std::vector<Meant> &meant, const std::atomic<bool> &cancelled)
{
    qint64 bytes = 0;
    for (const Meant &card : meant)
        bytes += qint64(card.length);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return QStringLiteral("the file cannot be read back: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || st.st_size != bytes)
        return QStringLiteral("the file holds %1 bytes where %2 were written").arg(qint64(st.st_size)).arg(bytes);

    std::size_t found = 0;
    QString mismatch;
    std::vector<vcard::Problem> problems;
    vcard::SummaryStream stream(
        "export",
        [&](const vcard::CardSummary &card) {
            const std::size_t at = found++;
            if (!mismatch.isEmpty() || at >= meant.size())
                return;
            if (card.uid != meant[at].uid) {
                mismatch = QStringLiteral("card %1 reads back with another UID").arg(at + 1);
            } else if (card.bytes.size() != meant[at].length) {
                mismatch = QStringLiteral("card %1 reads back with %2 bytes where %3 were written")
                               .arg(at + 1)
                               .arg(qulonglong(card.bytes.size()))
                               .arg(qulonglong(meant[at].length));
            }
        },
        &problems);
    constexpr std::size_t kPiece = 256 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kPiece]);
    for (;;) {
        if (cancelled.load(std::memory_order_relaxed))
            return {};
        const ssize_t got = ::read(fd, buffer.get(), kPiece);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return QStringLiteral("the file cannot be read back: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (got == 0)
            break;
        stream.append(std::string_view(buffer.get(), std::size_t(got)));
    }
    stream.finish();
    if (!mismatch.isEmpty())
        return mismatch;
    if (found != meant.size())
        return QStringLiteral("the file reads back with %1 cards where %2 were written").arg(found).arg(meant.size());
    if (!problems.empty()) {
        return QStringLiteral("the file reads back with a problem at line %1: %2")
            .arg(problems.front().line)
            .arg(QString::fromStdString(problems.front().message));
    }
    return {};
}

} // namespace

ExportJob::ExportJob(std::shared_ptr<const ContactStore> store, QList<Contact> contacts, QString target,
                     TargetKind kind, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_contacts(std::move(contacts)), m_target(std::move(target)),
      m_kind(kind)
{
    qRegisterMetaType<pellumo::ExportJob::Summary>();
}

ExportJob::~ExportJob()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void ExportJob::start()
{
    if (m_running.exchange(true))
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::thread([this] {
        const Summary summary = execute([this](qsizetype done, qsizetype total, qint64 bytes) {
            emit progress(done, total, bytes);
        });
        m_running.store(false);
        emit finished(summary);
    });
}

ExportJob::Summary ExportJob::run(const std::function<void(qsizetype, qsizetype, qint64)> &onProgress)
{
    m_running.store(true);
    const Summary summary = execute([&](qsizetype done, qsizetype total, qint64 bytes) {
        if (onProgress)
            onProgress(done, total, bytes);
        emit progress(done, total, bytes);
    });
    m_running.store(false);
    emit finished(summary);
    return summary;
}

ExportJob::Summary ExportJob::execute(const std::function<void(qsizetype, qsizetype, qint64)> &report)
{
    const auto started = std::chrono::steady_clock::now();
    const auto msSince = [](std::chrono::steady_clock::time_point since) {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
                          .count());
    };
    Summary summary = runSteps(report);
    summary.elapsedMs = msSince(started);
    return summary;
}

ExportJob::Summary ExportJob::runSteps(const std::function<void(qsizetype, qsizetype, qint64)> &report)
{
    Summary summary;
    const auto fail = [&](const QString &error) {
        summary.error = error;
        summary.written = 0;
        summary.bytes = 0;
        return summary;
    };
    const auto cancelled = [&] {
        if (!m_cancelled.load(std::memory_order_relaxed))
            return false;
        summary.cancelled = true;
        return true;
    };
    if (!m_store)
        return fail(ExportJobTexts::tr("No address book to read"));

    // Where the cards go: a temporary beside the target, or a stream.
    std::optional<FileSystem::UserFileTarget> target;
    if (m_kind == TargetKind::AppFile)
        target = FileSystem::UserFileTarget{FileSystem::UserFileTarget::Kind::Replace, m_target, -1, 0600};
    else
        target = FileSystem::resolveUserFile(m_target, &summary.error);
    if (!target)
        return fail(summary.error);
    ReplacementFile file;
    int streamFd = -1;
    bool ownsStream = false;
    struct StreamCloser
    {
        int &fd;
        bool &owned;
        ~StreamCloser()
        {
            if (owned && fd >= 0)
                ::close(fd);
        }
    } streamCloser{streamFd, ownsStream};
    QString error;
    if (target->kind == FileSystem::UserFileTarget::Kind::Replace) {
        if (!file.open(target->path, target->mode, &error))
            return fail(error);
    } else {
        streamFd = FileSystem::openStream(*target, &ownsStream, &error);
        if (streamFd < 0)
            return fail(error);
    }
    const auto write = [&](std::string_view bytes) {
        if (file.isOpen())
            return file.write(bytes, &error);
        if (writeAll(streamFd, bytes))
            return true;
        error = QStringLiteral("Could not write %1: %2").arg(target->path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };

    using Clock = std::chrono::steady_clock;
    const qsizetype total = m_contacts.size();
    Clock::time_point lastReport = Clock::now() - std::chrono::milliseconds(progressInterval);
    qsizetype done = 0;
    const auto maybeReport = [&] {
        const Clock::time_point now = Clock::now();
        if (now - lastReport < std::chrono::milliseconds(progressInterval))
            return;
        lastReport = now;
        report(done, total, summary.bytes);
    };

    std::vector<Meant> meant;
    meant.reserve(std::size_t(total));
    std::string buffer;
    bool writeFailed = false;
    m_store->readCardsInBatches(m_contacts, m_batchSize, [&](qsizetype first, ContactStore::Cards &&read) {
        for (qsizetype i = 0; i < read.cards.size(); ++i) {
            if (cancelled())
                return false;
            const Contact &contact = m_contacts[first + i];
            const QByteArray &bytes = read.cards[i];
            QString problem = read.problems.value(i);
            // The card as the store holds it. Cards nested in a vCard 2.1 card are not this contact:
            // only the outer card is taken.
            std::optional<vcard::Card> card;
            if (problem.isEmpty() && !bytes.isEmpty())
                card = vcard::Card::fromSource(std::string_view(bytes.constData(), std::size_t(bytes.size())));
            if (!card) {
                const bool gone = !problem.isEmpty();
                if (!gone)
                    problem = QCoreApplication::translate("ContactExporter", "its card can no longer be read");
                summary.leftOut.append({contact, problem, gone});
                ++done;
                maybeReport();
                continue;
            }
            std::string_view out;
            if (card->writtenAsIs() && !card->source.empty() && card->source.back() == '\n') {
                out = card->source;
            } else {
                buffer.clear();
                std::string reason;
                if (!vcard::Writer::write(*card, buffer, &reason)) {
                    summary.leftOut.append({contact,
                                            ExportJobTexts::tr("its card cannot be written: %1")
                                                .arg(QString::fromStdString(reason)),
                                            false});
                    ++done;
                    maybeReport();
                    continue;
                }
                out = buffer;
            }
            meant.push_back({card->uid(), out.size()});
            if (m_writeFault) {
                std::string changed(out);
                m_writeFault(summary.written, changed);
                buffer = std::move(changed);
                out = buffer;
            }
            if (!write(out)) {
                writeFailed = true;
                return false;
            }
            summary.bytes += qint64(out.size());
            ++summary.written;
            ++done;
            maybeReport();
        }
        return true;
    });
    if (cancelled())
        return summary;
    if (writeFailed)
        return fail(error);
    if (summary.written == 0)
        return fail(QCoreApplication::translate("ContactExporter", "Nothing to export"));
    report(total, total, summary.bytes);

    if (!file.isOpen()) {
        // A stream cannot be read back.
        summary.checked = false;
        return summary;
    }
    if (!file.sync(&error))
        return fail(error);
    const auto checkStarted = std::chrono::steady_clock::now();
    const QString mismatch =
        compareWithFile(QFile::encodeName(file.temporaryPath()), meant, m_cancelled);
    summary.checkMs =
        qint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - checkStarted)
                   .count());
    if (cancelled())
        return summary;
    if (!mismatch.isEmpty())
        return fail(ExportJobTexts::tr("The written file does not hold what was meant: %1").arg(mismatch));
    if (!file.commit(&error))
        return fail(error);
    summary.checked = true;
    return summary;
}

QString ExportJob::sizeText(qint64 bytes, bool localized)
{
    const QLocale locale = localized ? QLocale() : QLocale::c();
    if (bytes == 1)
        return ExportJobTexts::tr("1 byte");
    if (bytes < 1000)
        return ExportJobTexts::tr("%1 bytes").arg(bytes);
    static const char *const units[] = {"kB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = -1;
    while (value >= 999.95 && unit < 3) {
        value /= 1000.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(locale.toString(value, 'f', 1), QLatin1String(units[unit]));
}

QString ExportJob::summaryLine(const Summary &summary)
{
    const QLocale locale;
    const QString contacts = summary.written == 1
                                 ? ExportJobTexts::tr("1 contact")
                                 : ExportJobTexts::tr("%1 contacts").arg(locale.toString(qlonglong(summary.written)));
    const QString state = summary.checked ? ExportJobTexts::tr("checked") : ExportJobTexts::tr("not checked");
    return QStringLiteral("%1 · %2 · %3").arg(contacts, sizeText(summary.bytes), state);
}

QString ExportJob::leftOutLine(const QList<ContactExporter::LeftOut> &leftOut)
{
    if (leftOut.isEmpty())
        return {};
    const qsizetype gone = std::count_if(leftOut.cbegin(), leftOut.cend(), [](const auto &e) { return e.gone; });
    const QLocale locale;
    const QString goneText = ExportJobTexts::tr("no longer in the address book");
    const QString unreadableText = ExportJobTexts::tr("card unreadable");
    QString reasons;
    if (gone == leftOut.size())
        reasons = goneText;
    else if (gone == 0)
        reasons = unreadableText;
    else
        reasons = QStringLiteral("%1 %2, %3 %4")
                      .arg(locale.toString(qlonglong(gone)), goneText,
                           locale.toString(qlonglong(leftOut.size() - gone)), unreadableText);
    return ExportJobTexts::tr("%1 left out: %2").arg(locale.toString(qlonglong(leftOut.size())), reasons);
}

} // namespace pellumo
