// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/contactlist/ExportJob.h"

#include "core/addressbook/ContactStore.h"
#include "core/addressbook/DisplayName.h"
#include "core/export/CardArchive.h"
#include "core/export/Duplicates.h"
#include "core/system/FileSystem.h"
#include "core/vcard/VCard.h"
#include "core/vcard/VCardFormats.h"
#include "core/vcard/VCardReader.h"
#include "core/vcard/VCardSerialization.h"
#include "core/vcard/VCardWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <zip.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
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
    std::size_t uidAt = 0; // its UID in MeantCards::uids
    std::size_t uidSize = 0;
    std::size_t length = 0;
    std::string entry;      // its file name in a zip
    std::uint64_t at = 0;   // where it starts in the spool of a zip
};

// The cards of the file, their UIDs one after the other in one string: no allocation of its own
// per card, to make and to free.
struct MeantCards
{
    std::vector<Meant> cards;
    std::string uids;
    void add(Meant card, std::string_view uid)
    {
        card.uidAt = uids.size();
        card.uidSize = uid.size();
        uids.append(uid);
        cards.push_back(std::move(card));
    }
    [[nodiscard]] std::string_view uid(std::size_t index) const
    {
        return std::string_view(uids).substr(cards[index].uidAt, cards[index].uidSize);
    }
};

// Reads the file at `path` back with our reader, a piece at a time, and compares its cards with
// `meant`. Empty when they agree; else what differs (for the log and the error, naming nobody).
// Stops early, returning an empty string, once `cancelled` is set.
QString compareWithFile(const QByteArray &path, const MeantCards &meantCards, const std::atomic<bool> &cancelled)
{
    const std::vector<Meant> &meant = meantCards.cards;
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

    // The card at `at` of the file against the one meant there; empty when they agree.
    const auto compare = [&](std::size_t at, const vcard::CardSummary &card) -> QString {
        if (card.uid != meantCards.uid(at))
            return QStringLiteral("card %1 reads back with another UID").arg(at + 1);
        if (card.bytes.size() != meant[at].length) {
            return QStringLiteral("card %1 reads back with %2 bytes where %3 were written")
                .arg(at + 1)
                .arg(qulonglong(card.bytes.size()))
                .arg(qulonglong(meant[at].length));
        }
        return {};
    };
    std::size_t found = 0;
    QString mismatch;
    std::vector<vcard::Problem> problems;
    vcard::SummaryStream stream(
        "export",
        [&](const vcard::CardSummary &card) {
            const std::size_t at = found++;
            if (mismatch.isEmpty() && at < meant.size())
                mismatch = compare(at, card);
        },
        &problems);

    // A large file is read in two halves at once: the second from the card meant to start in
    // the middle, on a thread of its own, taken over when the first half's reading comes to it
    // (the cards and problems are those of one reading; see SummaryStream::joinAt).
    constexpr qint64 kTwoHalvesFrom = 1 << 20;
    struct SecondHalf
    {
        std::size_t first = 0;  // the index of its first card
        std::size_t offset = 0; // where that card starts
        std::size_t found = 0;
        QString mismatch;
        std::unique_ptr<vcard::SummaryStream> stream;
        std::thread thread;
        std::atomic<bool> stop = false;
        bool complete = false; // read to the end of the file, or to a card only the full reader reads
        ~SecondHalf()
        {
            stop = true;
            if (thread.joinable())
                thread.join();
        }
    } second;
    if (bytes >= kTwoHalvesFrom && meant.size() >= 2) {
        second.first = meant.size() / 2;
        for (std::size_t i = 0; i < second.first; ++i)
            second.offset += meant[i].length;
        second.stream = vcard::SummaryStream::readAhead(second.offset, [&](const vcard::CardSummary &card) {
            const std::size_t at = second.first + second.found++;
            if (second.mismatch.isEmpty() && at < meant.size())
                second.mismatch = compare(at, card);
        });
        // On a read error the first half's reading reads it all, and meets the same.
        second.thread = std::thread([&] {
            second.complete = vcard::readAheadFrom(fd, second.offset, *second.stream, [&] {
                return second.stop.load(std::memory_order_relaxed) || cancelled.load(std::memory_order_relaxed);
            });
        });
        stream.joinAt(second.offset, [&]() -> vcard::SummaryStream::ReadAhead {
            second.thread.join();
            if (!second.complete)
                return {second.offset, 0}; // nothing taken over: the first half's reading goes on
            // The cards read ahead follow the first half's: their places were counted from
            // second.first, which is where the first half's reading came to them unless it found
            // another number of cards before, and then it found a mismatch there already.
            found += second.found;
            if (mismatch.isEmpty())
                mismatch = second.mismatch;
            return second.stream->readAheadResult();
        });
    }
    constexpr std::size_t kPiece = 256 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kPiece]);
    std::size_t at = 0;
    for (;;) {
        if (cancelled.load(std::memory_order_relaxed))
            return {};
        const ssize_t got = ::pread(fd, buffer.get(), kPiece, off_t(at));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return QStringLiteral("the file cannot be read back: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (got == 0)
            break;
        at += std::size_t(got);
        stream.append(std::string_view(buffer.get(), std::size_t(got)));
        // The part read ahead was taken over: the file goes on after it.
        if (stream.resumeAt() > at)
            at = stream.resumeAt();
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

// Whether the card may hold a photo: the writers treat a card without one alike with photos on
// or off, so only these need writing twice to know the size the other way.
bool hasPhoto(const vcard::Card &card)
{
    const std::string_view s = card.source;
    for (std::size_t at = 0; (at = s.find_first_of("pP", at)) != std::string_view::npos; ++at) {
        const std::string_view rest = s.substr(at, 5);
        if (rest.size() == 5 && (rest[1] | 0x20) == 'h' && (rest[2] | 0x20) == 'o' && (rest[3] | 0x20) == 't' &&
            (rest[4] | 0x20) == 'o')
            return true;
    }
    return false;
}

// The name of a contact's card file in a zip: the name as the list shows it, but a contact with a
// family name only is "Solo.vcf" rather than the list's placeholder, and one without N its FN.
QString entryName(const Contact &contact, const vcard::Card &card)
{
    if (!contact.givenName.isEmpty())
        return displayName(contact.givenName, contact.familyName);
    QString name = contact.familyName.trimmed();
    if (name.isEmpty())
        if (const std::optional<vcard::Property> fn = card.find("FN"))
            name = QString::fromStdString(fn->text()).trimmed();
    return name.isEmpty() ? noNameText() : name;
}

// Reads a zip back: the entries must be the cards meant, in order, each under its name and
// holding one card of that UID and length that our reader reads without a problem.
QString compareWithArchive(const QByteArray &path, qint64 bytes, const MeantCards &meantCards,
                           const std::atomic<bool> &cancelled)
{
    const std::vector<Meant> &meant = meantCards.cards;
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0)
        return QStringLiteral("the file cannot be read back: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (st.st_size != bytes)
        return QStringLiteral("the file holds %1 bytes where %2 were written").arg(qint64(st.st_size)).arg(bytes);
    int openError = 0;
    zip_t *zip = zip_open(path.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &openError);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, openError);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return QStringLiteral("the archive cannot be read back: %1").arg(why);
    }
    struct Closer
    {
        zip_t *zip;
        ~Closer() { zip_discard(zip); }
    } closer{zip};
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count != zip_int64_t(meant.size()))
        return QStringLiteral("the archive reads back with %1 cards where %2 were written").arg(count).arg(meant.size());
    std::string bytesOfEntry;
    for (std::size_t i = 0; i < meant.size(); ++i) {
        if (cancelled.load(std::memory_order_relaxed))
            return {};
        zip_stat_t entry;
        zip_stat_init(&entry);
        if (zip_stat_index(zip, i, 0, &entry) != 0 || !(entry.valid & ZIP_STAT_NAME) || !(entry.valid & ZIP_STAT_SIZE))
            return QStringLiteral("entry %1 of the archive cannot be read").arg(i + 1);
        if (meant[i].entry != entry.name)
            return QStringLiteral("entry %1 of the archive reads back under another name").arg(i + 1);
        if (entry.size != meant[i].length) {
            return QStringLiteral("entry %1 reads back with %2 bytes where %3 were written")
                .arg(i + 1)
                .arg(qulonglong(entry.size))
                .arg(qulonglong(meant[i].length));
        }
        zip_file_t *in = zip_fopen_index(zip, i, 0);
        if (!in)
            return QStringLiteral("entry %1 of the archive cannot be opened: %2").arg(i + 1).arg(QString::fromLocal8Bit(zip_strerror(zip)));
        bytesOfEntry.resize(std::size_t(entry.size));
        const zip_int64_t got = entry.size > 0 ? zip_fread(in, bytesOfEntry.data(), entry.size) : 0;
        zip_fclose(in); // checks the entry's CRC-32 once it was read to its end
        if (got != zip_int64_t(entry.size))
            return QStringLiteral("entry %1 of the archive cannot be read to its end").arg(i + 1);
        std::size_t cards = 0;
        QString mismatch;
        std::vector<vcard::Problem> problems;
        vcard::SummaryStream stream(
            "export",
            [&](const vcard::CardSummary &card) {
                if (cards++ > 0)
                    return;
                if (card.uid != meantCards.uid(i))
                    mismatch = QStringLiteral("entry %1 reads back with another UID").arg(i + 1);
                else if (card.bytes.size() != meant[i].length)
                    mismatch = QStringLiteral("entry %1 reads back as a card of %2 bytes where %3 were written")
                                   .arg(i + 1)
                                   .arg(qulonglong(card.bytes.size()))
                                   .arg(qulonglong(meant[i].length));
            },
            &problems);
        stream.append(bytesOfEntry);
        stream.finish();
        if (cards != 1)
            return QStringLiteral("entry %1 reads back with %2 cards").arg(i + 1).arg(cards);
        if (!mismatch.isEmpty())
            return mismatch;
        if (!problems.empty()) {
            return QStringLiteral("entry %1 reads back with a problem at line %2: %3")
                .arg(i + 1)
                .arg(problems.front().line)
                .arg(QString::fromStdString(problems.front().message));
        }
    }
    return {};
}

// The likely half of the duplicates pass (names, e-mail addresses, phone numbers read with
// libphonenumber: the costly part) on a thread of its own, beside the export, which needs only
// the exact half to decide what it writes. Gone with the job: what is still queued is dropped.
class LikelyDuplicatesPass
{
public:
    explicit LikelyDuplicatesPass(DuplicateFinder &finder) : m_finder(finder), m_thread([this] { run(); }) {}
    ~LikelyDuplicatesPass()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_queue.clear();
            m_abandoned = true;
        }
        m_pending.clear();
        finish();
    }
    LikelyDuplicatesPass(const LikelyDuplicatesPass &) = delete;
    LikelyDuplicatesPass &operator=(const LikelyDuplicatesPass &) = delete;

    // The cards are handed over a few dozen at a time: waking the thread for each one cost more
    // than what it does with the card.
    void add(DuplicateFinder::Traits &&traits)
    {
        m_pending.push_back(std::move(traits));
        if (m_pending.size() >= kHandOver)
            handOver();
    }

    // Returns once every card added has been looked at: the finder's likely() may be read then.
    void finish()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            std::move(m_pending.begin(), m_pending.end(), std::back_inserter(m_queue));
            m_pending.clear();
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    static constexpr std::size_t kHandOver = 64;

    void handOver()
    {
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            wake = m_queue.empty();
            if (wake)
                m_queue.swap(m_pending);
            else
                std::move(m_pending.begin(), m_pending.end(), std::back_inserter(m_queue));
        }
        m_pending.clear();
        if (wake)
            m_wake.notify_one();
    }

    void run()
    {
        std::vector<DuplicateFinder::Traits> taken;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_done || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                taken.swap(m_queue);
            }
            for (DuplicateFinder::Traits &traits : taken) {
                if (m_abandoned.load(std::memory_order_relaxed))
                    return;
                m_finder.addLikely(std::move(traits));
            }
            taken.clear();
        }
    }

    DuplicateFinder &m_finder;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<DuplicateFinder::Traits> m_queue;
    std::vector<DuplicateFinder::Traits> m_pending; // the adding thread's, not yet handed over
    bool m_done = false;
    std::atomic<bool> m_abandoned = false;
    std::thread m_thread; // last: it starts with everything above in place
};

// Reads the cards of the batches (our reader, and what the duplicates pass takes of each) on
// threads of their own, while the job writes the batch before: the two are most of the job's work,
// and reading a card takes longer than writing it, so two threads read, each a batch at a time.
// Batches come out in the order they went in.
class CardReading
{
public:
    struct Read
    {
        std::optional<vcard::Card> card; // none where the store gave no card or ours cannot read it
        DuplicateFinder::Reading reading;
        std::string uid;
    };
    struct Batch
    {
        qsizetype first = 0;
        ContactStore::Cards cards;
        std::vector<Read> read;
        std::size_t sequence = 0; // in the order submitted
        std::size_t reader = 0;   // the thread that read it
    };
    static constexpr std::size_t kThreads = 2;

    explicit CardReading(const std::atomic<bool> &cancelled) : m_cancelled(cancelled)
    {
        for (std::size_t i = 0; i < kThreads; ++i)
            m_threads.emplace_back([this, i] { run(i); });
    }
    ~CardReading()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_in.clear();
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }
    CardReading(const CardReading &) = delete;
    CardReading &operator=(const CardReading &) = delete;

    void submit(qsizetype first, ContactStore::Cards &&cards)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_in.push_back(Batch{first, std::move(cards), {}, m_submitted, 0});
        }
        ++m_submitted;
        m_changed.notify_all();
    }
    // Batches submitted and not yet taken.
    [[nodiscard]] qsizetype pending() const { return qsizetype(m_submitted - m_taken); }
    // Batches submitted ahead of the one written that keep the readers busy.
    [[nodiscard]] static constexpr qsizetype ahead() { return qsizetype(kThreads) + 1; }
    // The oldest batch not yet taken, once it is read.
    Batch take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_out.empty() && m_out.front().sequence == m_taken; });
        Batch batch = std::move(m_out.front());
        m_out.pop_front();
        ++m_taken;
        return batch;
    }
    // A batch taken and done with, given back to be freed by the thread that read it, which made
    // its cards: freed by another thread, they would have the two take turns at the allocator.
    void giveBack(Batch &&batch)
    {
        const std::lock_guard lock(m_mutex);
        const std::size_t reader = std::min(batch.reader, kThreads - 1);
        m_givenBack[reader].push_back(std::move(batch));
    }

private:
    void run(std::size_t index)
    {
        DuplicateFinder::Reader reader;
        for (;;) {
            Batch batch;
            std::vector<Batch> done;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stop || !m_in.empty(); });
                if (m_stop)
                    return;
                batch = std::move(m_in.front());
                m_in.pop_front();
                done.swap(m_givenBack[index]);
            }
            done.clear();
            batch.reader = index;
            const qsizetype count = batch.cards.cards.size();
            batch.read.resize(std::size_t(count));
            for (qsizetype i = 0; i < count && !m_cancelled.load(std::memory_order_relaxed); ++i) {
                const QByteArray &bytes = batch.cards.cards[i];
                if (!batch.cards.problems.value(i).isEmpty() || bytes.isEmpty())
                    continue;
                // Cards nested in a vCard 2.1 card are not this contact: only the outer card is taken.
                Read &read = batch.read[std::size_t(i)];
                read.card = vcard::Card::fromSource(std::string_view(bytes.constData(), std::size_t(bytes.size())));
                if (read.card) {
                    read.reading = reader.read(*read.card);
                    read.uid = read.card->uid();
                }
            }
            {
                const std::lock_guard lock(m_mutex);
                // In sequence: the other thread may have finished a later batch first.
                const auto at = std::find_if(m_out.begin(), m_out.end(),
                                             [&](const Batch &b) { return b.sequence > batch.sequence; });
                m_out.insert(at, std::move(batch));
            }
            m_changed.notify_all();
        }
    }

    const std::atomic<bool> &m_cancelled;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_in;
    std::deque<Batch> m_out; // by sequence
    std::vector<Batch> m_givenBack[kThreads];
    bool m_stop = false;
    std::size_t m_submitted = 0; // the submitting thread's
    std::size_t m_taken = 0;     // the submitting thread's
    std::vector<std::thread> m_threads; // last: they start with everything above in place
};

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
        if (FileSystem::writeAll(streamFd, bytes))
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

    const ExportFormat &format = m_options.format ? *m_options.format : ExportFormats::defaultFormat();
    const vcard::WriteOptions writeOptions = format.writeOptions(m_options.photos);
    const bool asIsAllowed = writeOptions.version == vcard::Version::V30 && writeOptions.photos;
    summary.formatId = QLatin1String(format.id);
    summary.photos = m_options.photos;
    summary.duplicatesKept = m_options.keepDuplicates;

    // A zip is made once its cards are known: until then they go to a spool of the job's own.
    ScratchFolder scratch;
    CardFileNames entryNames;
    std::uint64_t spooled = 0;
    const QString parent = file.isOpen() ? QFileInfo(file.temporaryPath()).absolutePath() : QDir::tempPath();
    ScratchFolder::removeStale(parent); // what killed exports left there
    if (format.onePerContact && !scratch.create(parent, &error))
        return fail(error);
    // Cards are gathered into pieces of a quarter megabyte before they are written: one system
    // call a card costs more than writing it.
    constexpr std::size_t kPieceSize = 256 * 1024;
    std::string pending;
    pending.reserve(kPieceSize);
    const auto flush = [&] {
        if (pending.empty())
            return true;
        bool ok = true;
        if (!format.onePerContact) {
            ok = write(pending);
        } else if (!FileSystem::writeAll(scratch.spool(), pending)) {
            error = QStringLiteral("Could not write the cards aside: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            ok = false;
        }
        pending.clear();
        return ok;
    };
    const auto put = [&](std::string_view bytes) {
        if (pending.size() + bytes.size() > kPieceSize && !flush())
            return false;
        pending.append(bytes);
        if (format.onePerContact)
            spooled += bytes.size();
        return true;
    };

    DuplicateFinder duplicates(m_options.region);
    duplicates.reserve(std::size_t(total));
    LikelyDuplicatesPass likelyPass(duplicates);
    std::vector<qsizetype> examined; // per card the finder saw: its contact's index
    examined.reserve(std::size_t(total));
    vcard::WriteCounts counts;
    MeantCards meantCards;
    std::vector<Meant> &meant = meantCards.cards;
    meant.reserve(std::size_t(total));
    std::string buffer;
    std::string other; // a card with the photos switched the other way, for its length
    const vcard::WriteOptions otherOptions = format.writeOptions(!m_options.photos);
    qint64 otherDifference = 0;
    bool writeFailed = false;
    CardReading reading(m_cancelled);
    const auto writeBatch = [&](CardReading::Batch &&taken) {
        // Given back to the reading thread once written (or not).
        struct GiveBack
        {
            CardReading &reading;
            CardReading::Batch batch;
            ~GiveBack() { reading.giveBack(std::move(batch)); }
        } held{reading, std::move(taken)};
        CardReading::Batch &batch = held.batch;
        const qsizetype first = batch.first;
        const ContactStore::Cards &read = batch.cards;
        for (qsizetype i = 0; i < read.cards.size(); ++i) {
            if (cancelled())
                return false;
            const Contact &contact = m_contacts.at(first + i);
            QString problem = read.problems.value(i);
            // The card as the store holds it, as read beforehand.
            std::optional<vcard::Card> &card = batch.read[std::size_t(i)].card;
            if (!card) {
                const bool gone = !problem.isEmpty();
                if (!gone)
                    problem = QCoreApplication::translate("ContactExporter", "its card can no longer be read");
                summary.leftOut.append({contact, problem, gone});
                ++done;
                maybeReport();
                continue;
            }
            examined.push_back(first + i);
            DuplicateFinder::Traits traits;
            const std::ptrdiff_t original = duplicates.addExact(std::move(batch.read[std::size_t(i)].reading), traits);
            if (original < 0) {
                likelyPass.add(std::move(traits));
            } else {
                summary.exactDuplicates.append(contact);
                if (!m_options.keepDuplicates) {
                    ++done;
                    maybeReport();
                    continue;
                }
            }
            std::string_view out;
            if (asIsAllowed && card->writtenAsIs() && !card->source.empty() && card->source.back() == '\n') {
                out = card->source;
            } else {
                buffer.clear();
                std::string reason;
                if (!vcard::FormatWriter::write(*card, writeOptions, buffer, &counts, &reason)) {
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
            if (m_options.measureOtherPhotos && hasPhoto(*card)) {
                other.clear();
                vcard::WriteCounts ignored;
                if (vcard::FormatWriter::write(*card, otherOptions, other, &ignored, nullptr))
                    otherDifference += qint64(other.size()) - qint64(out.size());
            }
            Meant card_meant{0, 0, out.size(), {}, spooled};
            if (format.onePerContact)
                card_meant.entry = entryNames.add(entryName(contact, *card));
            meantCards.add(std::move(card_meant), batch.read[std::size_t(i)].uid);
            if (m_writeFault) {
                std::string changed(out);
                m_writeFault(summary.written, changed);
                buffer = std::move(changed);
                out = buffer;
            }
            if (!put(out)) {
                writeFailed = true;
                return false;
            }
            if (!format.onePerContact)
                summary.bytes += qint64(out.size());
            ++summary.written;
            ++done;
            maybeReport();
        }
        return true;
    };
    // One batch is read ahead of the one written.
    bool stopped = false;
    // The cards may be views of what the store keeps: each batch holds them until it is written.
    m_store->readCardViewsInBatches(m_contacts, m_batchSize, [&](qsizetype first, ContactStore::Cards &&read) {
        reading.submit(first, std::move(read));
        if (reading.pending() < CardReading::ahead())
            return !cancelled();
        stopped = !writeBatch(reading.take());
        return !stopped;
    });
    while (!stopped && reading.pending() > 0)
        stopped = !writeBatch(reading.take());
    if (cancelled())
        return summary;
    if (writeFailed || !flush())
        return fail(error);
    if (summary.written == 0)
        return fail(QCoreApplication::translate("ContactExporter", "Nothing to export"));
    summary.carriedAsX = qsizetype(counts.carriedAsX);
    summary.photosLeftOut = qsizetype(counts.photosLeftOut);
    likelyPass.finish();
    for (const DuplicateFinder::Likely &pair : duplicates.likely()) {
        summary.likelyDuplicates.append({m_contacts.at(examined[pair.first]), m_contacts.at(examined[pair.second]),
                                         (pair.reasons & DuplicateFinder::SamePhone) != 0,
                                         (pair.reasons & DuplicateFinder::SameEmail) != 0});
    }

    if (format.onePerContact) {
        // The zip from the spool, a card at a time, then copied where the file goes.
        std::vector<std::string> names;
        names.reserve(meant.size());
        // Each entry's length as written (a write fault may change it): the next one's start.
        for (const Meant &card : meant)
            names.push_back(card.entry);
        const auto produce = [&](std::size_t index, std::string &bytes, std::string *why) {
            const std::uint64_t from = meant[index].at;
            const std::uint64_t to = index + 1 < meant.size() ? meant[index + 1].at : spooled;
            bytes.resize(std::size_t(to - from));
            std::size_t got = 0;
            while (got < bytes.size()) {
                const ssize_t n = ::pread(scratch.spool(), bytes.data() + got, bytes.size() - got, off_t(from + got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    *why = "the cards written aside cannot be read back";
                    return false;
                }
                got += std::size_t(n);
            }
            return true;
        };
        std::string why;
        const std::filesystem::path archive = scratch.archivePath();
        if (!CardArchive::write(archive, names, produce, &why, [this] { return m_cancelled.load(std::memory_order_relaxed); })) {
            if (cancelled())
                return summary;
            return fail(ExportJobTexts::tr("Could not make the archive: %1").arg(QString::fromStdString(why)));
        }
        const int in = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return fail(QStringLiteral("Could not read the archive: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        struct Closer
        {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{in};
        constexpr std::size_t kPiece = 256 * 1024;
        const std::unique_ptr<char[]> piece(new char[kPiece]);
        for (;;) {
            if (cancelled())
                return summary;
            const ssize_t n = ::read(in, piece.get(), kPiece);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return fail(QStringLiteral("Could not read the archive: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
            if (n == 0)
                break;
            if (!write(std::string_view(piece.get(), std::size_t(n))))
                return fail(error);
            summary.bytes += n;
        }
    }
    report(total, total, summary.bytes);
    if (m_options.measureOtherPhotos)
        summary.bytesOtherPhotos = summary.bytes + otherDifference;

    if (!file.isOpen()) {
        // A stream cannot be read back.
        summary.checked = false;
        return summary;
    }
    if (!file.sync(&error))
        return fail(error);
    const QByteArray written = QFile::encodeName(file.temporaryPath());
    const auto checkStarted = std::chrono::steady_clock::now();
    const QString mismatch = format.onePerContact ? compareWithArchive(written, summary.bytes, meantCards, m_cancelled)
                                                  : compareWithFile(written, meantCards, m_cancelled);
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

QString ExportJob::possibleDuplicatesLine(const Summary &summary)
{
    const qsizetype likely = summary.likelyDuplicates.size();
    if (likely == 0)
        return {};
    return likely == 1 ? ExportJobTexts::tr("1 possible duplicate")
                       : ExportJobTexts::tr("%1 possible duplicates").arg(QLocale().toString(qlonglong(likely)));
}

QStringList ExportJob::formatLines(const Summary &summary, bool possibleDuplicates)
{
    const QLocale locale;
    const auto number = [&](qsizetype n) { return locale.toString(qlonglong(n)); };
    QStringList lines;
    const qsizetype exact = summary.exactDuplicates.size();
    if (exact > 0 && !summary.duplicatesKept)
        lines << (exact == 1 ? ExportJobTexts::tr("1 exact duplicate left out")
                             : ExportJobTexts::tr("%1 exact duplicates left out").arg(number(exact)));
    else if (exact > 0)
        lines << (exact == 1 ? ExportJobTexts::tr("1 exact duplicate kept")
                             : ExportJobTexts::tr("%1 exact duplicates kept").arg(number(exact)));
    if (possibleDuplicates && !summary.likelyDuplicates.isEmpty())
        lines << possibleDuplicatesLine(summary);
    if (summary.carriedAsX > 0)
        lines << (summary.carriedAsX == 1
                      ? ExportJobTexts::tr("1 property kept as X-")
                      : ExportJobTexts::tr("%1 properties kept as X-").arg(number(summary.carriedAsX)));
    if (summary.photosLeftOut > 0)
        lines << (summary.photosLeftOut == 1
                      ? ExportJobTexts::tr("1 photo left out")
                      : ExportJobTexts::tr("%1 photos left out").arg(number(summary.photosLeftOut)));
    return lines;
}

QStringList ExportJob::likelyDuplicateLines(const Summary &summary)
{
    QStringList lines;
    for (const LikelyDuplicate &pair : summary.likelyDuplicates) {
        const QString why = pair.samePhone && pair.sameEmail ? ExportJobTexts::tr("same phone number and e-mail address")
                            : pair.samePhone                 ? ExportJobTexts::tr("same phone number")
                                                             : ExportJobTexts::tr("same e-mail address");
        lines << ExportJobTexts::tr("%1 and %2: %3")
                     .arg(displayName(pair.first.givenName, pair.first.familyName),
                          displayName(pair.second.givenName, pair.second.familyName), why);
    }
    return lines;
}

} // namespace pellumo
