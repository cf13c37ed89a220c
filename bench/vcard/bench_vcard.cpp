// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading (from bytes in memory, as the GNOME parser gets them) and writing generated address books with
// Pellumo's vCard engine, next to the GNOME vCard parser (EVCard of libebook-contacts: parse, read the name
// fields, serialize) and `cat` of the same bytes, all measured in this run. Build in Release:
//
//   cmake -S . -B build-vcard-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-vcard-rel --target bench_vcard && build-vcard-rel/bench/vcard/bench_vcard
//
// Targets: reading small contacts at least 5x the GNOME parser's throughput, the summary scan (what
// the contact list reads) at least 10x it on every book, pass-through writing at least half of
// cat's, peak memory for 100,000 small contacts under 3x their size on disk plus the process's own
// baseline. `bench_vcard --summary small|photos [runs]` runs the summary scan alone, for a profiler.
#include "core/vcard/VCardSerialization.h"

#include <libebook-contacts/libebook-contacts.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Passed to posix_spawn in run and catFile, so each child gets this process's environment.
extern char **environ;

using namespace pellumo::vcard;
namespace fs = std::filesystem;

namespace {

// CPU time of this process and its finished children (cat), so that other load on the machine
// does not skew the comparison.
double cpuSeconds()
{
    // Adds this process's CPU time to the user and system time of its children. RUSAGE_CHILDREN
    // counts only children that have ended and been waited for, so the waitpid in catFile is what
    // brings cat's time into the total.
    timespec self{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &self);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return self.tv_sec + self.tv_nsec / 1e9 + children.ru_utime.tv_sec + children.ru_utime.tv_usec / 1e6 +
           children.ru_stime.tv_sec + children.ru_stime.tv_usec / 1e6;
}

// Runs fn `runs` times and keeps the smallest CPU-time difference, so one disturbed run does not
// count. With `runs` at zero the result stays at 1e30.
double seconds(const std::function<void()> &fn, int runs)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double start = cpuSeconds();
        fn();
        best = std::min(best, cpuSeconds() - start);
    }
    return best;
}

// Reads the whole file as binary into a string. It is used to compare the pass-through output with
// its input and to read the peak report.
std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Any failure to open, write every byte or close ends the program with status 2. No later step
// then times or compares a file that is only partly written.
void writeFile(const fs::path &path, const std::string &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(2);
    }
}

// argv[0] is taken as a path, because posix_spawn does no PATH search. The result is the child's
// exit status, or -1 if the spawn fails or the child does not exit normally. The c_str pointers
// stay valid because `argv` outlives the call.
int run(const std::vector<std::string> &argv)
{
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `cat in > out`, without a shell in between.
void catFile(const fs::path &in, const fs::path &out)
{
    // stdout of cat is opened on `out`, created or truncated. If the spawn fails, nothing is
    // waited for and the measured time covers no copy.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const std::string path = in.string();
    char *args[] = {const_cast<char *>("/bin/cat"), const_cast<char *>(path.c_str()), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args, environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// Small contacts as Evolution Data Server stores them; `crlf` false gives LF line ends, which the
// writer cannot pass through and must rewrite.
std::string smallBook(int count, bool crlf)
{
    // Eight given and eight family names. The given name changes with every contact and the family
    // name every eight, so there are 64 distinct pairs; for example i = 9 gives given[1] "Bob" and
    // family[(9/8)%8] = family[1] "Ruiz".
    static const char *given[] = {"Ann", "Bob", "Zoë", "Åsa", "Jürgen", "Mei", "Olu", "Priya"};
    static const char *family[] = {"Lee",      "Ruiz",  "Müller",  "Okafor",
                                   "Nakamura", "Smith", "Ivanova", "Dubois"};
    const char *eol = crlf ? "\r\n" : "\n";
    std::string out;
    // Reserves about 240 octets a contact up front to avoid repeated reallocation while the book
    // grows.
    out.reserve(static_cast<std::size_t>(count) * 240);
    char buffer[512];
    for (int i = 0; i < count; ++i) {
        const char *g = given[i % 8];
        const char *f = family[(i / 8) % 8];
        // The UID is i times a fixed odd multiplier, wrapped to 32 bits and printed as eight hex
        // digits. An odd multiplier is invertible modulo 2^32, so every i below 2^32 gets a
        // distinct UID. The 512-octet buffer is well above the length of one formatted card.
        std::snprintf(buffer, sizeof buffer,
                      "BEGIN:VCARD%sVERSION:3.0%sUID:pas-id-%08X%sN:%s;%s;;;%sFN:%s %s%s"
                      "EMAIL;TYPE=INTERNET:%s.%s%d@example.org%sTEL;TYPE=CELL:+1 555 %07d%s"
                      "REV:2026-12-13T00:00:00Z%sEND:VCARD%s",
                      eol, eol, static_cast<unsigned>(i) * 2654435761u, eol, f, g, eol, g, f, eol, g, f, i,
                      eol, i, eol, eol, eol);
        out += buffer;
    }
    return out;
}

std::string photoBook(int count)
{
    // A fixed seed means every run builds the same photo bytes, so timings can be compared between
    // runs.
    std::mt19937 rng(42);
    std::string out;
    for (int i = 0; i < count; ++i) {
        Property n{"", "N", {}, "Photo;Person" + std::to_string(i) + ";;;", false, 0};
        Property fn{"", "FN", {}, "Person" + std::to_string(i) + " Photo", false, 0};
        // The four leading octets are kept, and the string is then grown to 30 KiB and filled from
        // the generator from offset 4 on.
        std::string jpeg = "\xFF\xD8\xFF\xE0";
        jpeg.resize(30 * 1024);
        for (std::size_t k = 4; k < jpeg.size(); ++k)
            jpeg[k] = static_cast<char>(rng());
        Property photo{"", "PHOTO", {{"TYPE", {"JPEG"}}}, jpeg, true, 0};
        Property tel{"", "TEL", {{"TYPE", {"CELL"}}}, "+1 555 " + std::to_string(i), false, 0};
        // The book is the text the engine itself produces for these properties, one card after
        // another.
        out += Card::fromProperties({n, fn, tel, photo}).source;
    }
    return out;
}

// Cuts each card from BEGIN:VCARD through the newline that ends the next END:VCARD line. A card
// with no END takes the rest of the bytes. The match is case-sensitive, and the cutting is done
// here so that it is not timed with the GNOME parser.
std::vector<std::string> splitCards(const std::string &bytes)
{
    std::vector<std::string> cards;
    std::size_t at = 0;
    while ((at = bytes.find("BEGIN:VCARD", at)) != std::string::npos) {
        const std::size_t end = bytes.find("END:VCARD", at);
        const std::size_t stop = end == std::string::npos ? bytes.size() : bytes.find('\n', end) + 1;
        cards.push_back(bytes.substr(at, stop - at));
        at = stop;
    }
    return cards;
}

// Returns the VmHWM line of /proc/self/status, the peak resident set in kB, or -1 if the line is
// absent. strtol skips the spaces after the label.
long vmHwmKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Child mode: parse the file, read every name, and print the peak memory before and after.
int peak(const char *file)
{
    // The high-water mark before parsing is recorded first, so the report keeps the process's own
    // start-up memory apart from what parsing adds. The four printed numbers are read back in that
    // order by main.
    const long baseline = vmHwmKiB();
    const ParseResult result = VCardSerialization::parseFile(file);
    std::size_t names = 0;
    for (const Card &card : result.cards)
        names += card.givenName().size() + card.familyName().size();
    const long after = vmHwmKiB();
    std::printf("%ld %ld %zu %zu\n", baseline, after, result.cards.size(), names);
    return 0;
}

// Prints one result row. Throughput uses 1e6 octets a MB, and every rate is divided by the CPU
// seconds given.
void line(const char *book, const char *what, double secs, std::size_t bytes, std::size_t contacts,
          const std::string &note)
{
    std::printf("%-22s %-34s %9.4f s %9.1f MB/s %11.0f contacts/s  %s\n", book, what, secs,
                bytes / secs / 1e6, contacts / secs, note.c_str());
}

std::string ratio(const char *label, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %.1fx", label, value);
    return buffer;
}

// Writes the book to disk, then times cat, pellumo's read, summary scan and writers, and the GNOME
// parser, best of three each. The cards parsed in the read step are reused by the writers, so
// write timings leave parsing out. `unpassable` is an optional LF copy for the rewriting row.
void benchBook(const fs::path &dir, const char *name, const std::string &bytes, const std::string *unpassable)
{
    const fs::path in = dir / (std::string(name) + ".vcf");
    const fs::path out = dir / (std::string(name) + ".out.vcf");
    writeFile(in, bytes);
    const int runs = 3;

    const double cat = seconds([&] { catFile(in, out); }, runs);

    std::size_t contacts = 0;
    ParseResult parsed;
    const double read = seconds(
        [&] {
            // Parses from memory, with the file's path given alongside. Summing the name lengths
            // and aborting on zero keeps the name reads from being dropped as unused work, and
            // also stops on a book without names.
            parsed = VCardSerialization::parse(bytes, in.string());
            std::size_t sum = 0;
            for (const Card &card : parsed.cards)
                sum += card.givenName().size() + card.familyName().size();
            contacts = parsed.cards.size();
            if (sum == 0)
                std::abort();
        },
        runs);
    // What the contact list reads of each card: bounds, UID and N.
    std::size_t summarised = 0;
    const double summary = seconds(
        [&] {
            std::size_t sum = 0;
            summarised = 0;
            // A new stream is built for each run, and finish hands it the whole buffer at once.
            // The callback counts cards, and `summarised` is reset on each run so it holds one
            // run's count.
            SummaryStream stream(
                in.string(),
                [&](const CardSummary &card) {
                    sum += card.givenName.size() + card.familyName.size();
                    ++summarised;
                },
                nullptr);
            stream.finish(bytes);
            if (sum == 0)
                std::abort();
        },
        runs);
    // Pass-through writing streamed to the file through a 1 MB buffer, as an export does.
    const double write = seconds(
        [&] {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            std::string buffer;
            buffer.reserve(1 << 20);
            // Writes the buffered octets, empties the buffer and reports whether every octet was
            // written.
            auto flush = [&] {
                const bool ok =
                    ::write(fd, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size());
                buffer.clear();
                return ok;
            };
            const bool ok = VCardSerialization::serialize(parsed.cards, [&](std::string_view chunk) {
                // A chunk that would overflow the buffer flushes it first. For example, 900 KB
                // buffered plus a 200 KB chunk flushes, then the chunk is appended. A chunk at
                // least the buffer's capacity goes straight to the file. A false return stops
                // serialize, which ends in abort.
                if (buffer.size() + chunk.size() > buffer.capacity() && !flush())
                    return false;
                if (chunk.size() >= buffer.capacity())
                    return ::write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
                buffer += chunk;
                return true;
            });
            if (!ok || !flush() || ::close(fd) != 0)
                std::abort();
        },
        runs);
    // Checks the file left by the last write run against the input, since a pass-through write of
    // these CRLF books is expected to reproduce them octet for octet.
    if (readFile(out) != bytes)
        std::printf("!! pass-through output differs from the input\n");
    std::string written;
    const double writeString = seconds(
        [&] {
            // The same serialization into one string, with no file I/O, to show the cost of the
            // writing itself.
            if (!VCardSerialization::serialize(parsed.cards, written))
                std::abort();
        },
        runs);

    // The GNOME parser on the same cards, split beforehand (not timed).
    const std::vector<std::string> cards = splitCards(bytes);
    std::size_t gnomeNames = 0;
    // Parses each pre-split card and walks every component of N, then releases the card, so each
    // run pays for the parse and the name read.
    const double gnomeRead = seconds(
        [&] {
            for (const std::string &card : cards) {
                EVCard *vcard = e_vcard_new_from_string(card.c_str());
                if (EVCardAttribute *n = e_vcard_get_attribute(vcard, EVC_N))
                    for (GList *v = e_vcard_attribute_get_values(n); v; v = v->next)
                        gnomeNames += std::strlen(static_cast<const char *>(v->data));
                g_object_unref(vcard);
            }
        },
        runs);
    // Adds serialization as vCard 3.0, joins the cards with CRLF and writes the file. This is the
    // counterpart of pellumo's read plus write row.
    const double gnomeAll = seconds(
        [&] {
            std::string all;
            for (const std::string &card : cards) {
                EVCard *vcard = e_vcard_new_from_string(card.c_str());
                if (EVCardAttribute *n = e_vcard_get_attribute(vcard, EVC_N))
                    for (GList *v = e_vcard_attribute_get_values(n); v; v = v->next)
                        gnomeNames += std::strlen(static_cast<const char *>(v->data));
                gchar *text = e_vcard_to_string(vcard, EVC_FORMAT_VCARD_30);
                all += text;
                all += "\r\n";
                g_free(text);
                g_object_unref(vcard);
            }
            writeFile(out, all);
        },
        runs);

    std::printf("\n%s: %zu contacts, %.1f MB\n", name, contacts, bytes.size() / 1e6);
    line(name, "cat (read + write the file)", cat, bytes.size(), contacts, "");
    // A ratio above one means pellumo is faster; a GNOME read of 0.5 s against 0.1 s prints 5.0x.
    line(name, "pellumo read (parse + names)", read, bytes.size(), contacts,
         ratio("vs GNOME:", gnomeRead / read));
    line(name, "GNOME read (parse + names)", gnomeRead, bytes.size(), contacts, "");
    line(name, "pellumo summary (bounds, UID, N)", summary, bytes.size(), summarised,
         ratio("vs GNOME:", gnomeRead / summary));
    // cat's time over the write time: 0.5x means the writer runs at half of cat's speed.
    line(name, "pellumo write, pass-through", write, bytes.size(), contacts,
         ratio("of cat's speed:", cat / write));
    line(name, "pellumo write into one string", writeString, bytes.size(), contacts, "(no file)");
    line(name, "pellumo read + write", read + write, bytes.size(), contacts,
         ratio("vs GNOME:", gnomeAll / (read + write)));
    line(name, "GNOME parse + names + serialize", gnomeAll, bytes.size(), contacts, "");
    // The LF book cannot be passed through, so serializing it measures rewriting. Throughput uses
    // the rewritten size, because the output differs from the input.
    if (unpassable) {
        const ParseResult lf = VCardSerialization::parse(*unpassable);
        std::string rewritten;
        const double convert = seconds(
            [&] {
                if (!VCardSerialization::serialize(lf.cards, rewritten))
                    std::abort();
            },
            runs);
        line(name, "pellumo write, rewriting (LF input)", convert, rewritten.size(), lf.cards.size(), "");
    }
}

} // namespace

// Only the summary scan, over and over, for a profiler: `bench_vcard --summary small|photos [runs]`.
int summaryOnly(const char *book, int runs)
{
    // Any book name other than "photos" selects the 100,000 small contacts with CRLF line ends.
    const std::string bytes = std::strcmp(book, "photos") == 0 ? photoBook(1'000) : smallBook(100'000, true);
    std::size_t sum = 0, cards = 0;
    const double start = cpuSeconds();
    for (int i = 0; i < runs; ++i) {
        SummaryStream stream(
            "book.vcf",
            [&](const CardSummary &card) {
                sum += card.givenName.size() + card.familyName.size() + card.uid.size();
                ++cards;
            },
            nullptr);
        stream.finish(bytes);
    }
    // Unlike `seconds`, this is the mean over all runs, which suits a profiler's repeated loop;
    // cards/runs gives one run's count.
    const double secs = (cpuSeconds() - start) / runs;
    std::printf("%s: %zu cards a run, %.4f s a run, %.1f MB/s (%zu)\n", book, cards / runs, secs,
                bytes.size() / secs / 1e6, sum);
    return 0;
}

int main(int argc, char **argv)
{
    // Child and profiling modes come first, so they build no temporary directory and no books.
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0)
        return peak(argv[2]);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--summary") == 0)
        return summaryOnly(argv[2], argc == 4 ? std::atoi(argv[3]) : 20);

    // One directory per process id, removed at the end.
    const fs::path dir = fs::temp_directory_path() / ("pellumo-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("vCard engine benchmark: CPU seconds (user + system, cat's included), best of 3 runs\n");

    const std::string small10k = smallBook(10'000, true);
    const std::string small10kLf = smallBook(10'000, false);
    benchBook(dir, "small-10k", small10k, &small10kLf);
    const std::string small100k = smallBook(100'000, true);
    const std::string small100kLf = smallBook(100'000, false);
    benchBook(dir, "small-100k", small100k, &small100kLf);
    benchBook(dir, "photos-1k-30KB", photoBook(1'000), nullptr);

    // Peak memory in a fresh process that parses the 100,000-contact book and reads every name.
    const fs::path file = dir / "small-100k.vcf";
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path report = dir / "peak.txt";
    // Runs through sh only for the redirection into the report file: $0 is this program, $1 the
    // book and $2 the report.
    run({"/bin/sh", "-c", "\"$0\" --peak \"$1\" > \"$2\"", self.string(), file.string(), report.string()});
    long baseline = 0, after = 0;
    std::size_t cards = 0, names = 0;
    // If the child failed and the report is empty, the values stay zero.
    std::istringstream(readFile(report)) >> baseline >> after >> cards >> names;
    const double size = static_cast<double>(fs::file_size(file));
    std::printf("\npeak memory, small-100k (%zu contacts, %.1f MB on disk): baseline %.1f MB, peak %.1f MB, "
                "growth %.1f MB = %.2fx the file (limit 3x)\n",
                cards, size / 1e6, baseline / 1024.0, after / 1024.0, (after - baseline) / 1024.0,
                (after - baseline) * 1024.0 / size);
    fs::remove_all(dir);
    return 0;
}
