// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Peak memory and time of `pellumo check` and `pellumo list` on hostile and broken address books,
// each next to a well-formed book of the same size read in the same run:
//
//   - one card of SIZE of "x" lines (a junk line per two octets inside one card);
//   - SIZE of repeated "BEGIN:" lines;
//   - one card of SIZE in a vdir (a single huge NOTE);
//   - vCard 2.1 cards that all miss their END;
//   - a book with CR line ends (old Mac files);
//   - a UTF-16 book (with its byte order mark).
//
// What to look for: peak memory of every hostile input within a small multiple of the well-formed
// book's (memory follows the largest card, never a multiple of the file), and time of the same
// order as the well-formed book's.
//
// Then the whole process of `pellumo list` on books of 10,000 and 100,000 small contacts next to
// gnome-names (built beside this program: the GNOME vCard parser reads every card's name), as it
// is and with its names sorted by the locale's collation (--sort, as a list shows them), best of
// five runs each, alternately, output to /dev/null, with the ratio of the times and its target
// (pellumo at least 4x as fast as the plain reading of the names).
//
// Run it through run.sh (fresh XDG directories, so that `list` may read), from a Release build:
//
//   bench/reading/run.sh BUILD_DIR [SIZE_MB]     (default 20; both parts)
//   bench/reading/run.sh BUILD_DIR --list-peer [PELLUMO]   (only the second part; PELLUMO: another
//                                                         pellumo in place of this build's)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace {

struct Measure
{
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
};

// Runs `binary` with `args`, its output into `out` (thrown away by default); wall time and the
// child's peak resident memory.
Measure run(std::string binary, const std::vector<std::string> &args, const char *out = "/dev/null")
{
    std::vector<char *> argv;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (std::string &a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Measure m;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        return m;
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKb = usage.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

// The better of two measures: the faster one, with its peak memory.
void keepBest(Measure &best, const Measure &m)
{
    if (best.status < 0 || m.seconds < best.seconds)
        best = m;
}

// The best time of three runs, and its peak memory.
Measure best(const std::vector<std::string> &args)
{
    Measure result;
    for (int i = 0; i < 3; ++i)
        keepBest(result, run(PELLUMO_BINARY, args));
    return result;
}

std::string card(std::size_t i, const char *end = "\r\n")
{
    const std::string n = std::to_string(i);
    return std::string("BEGIN:VCARD") + end + "VERSION:3.0" + end + "UID:bench-" + n + end + "N:Person" + n +
           ";Given" + n + ";;;" + end + "FN:Given" + n + " Person" + n + end + "TEL;TYPE=CELL:+44 7700 " + n +
           end + "EMAIL;TYPE=INTERNET:person" + n + "@example.org" + end + "ADR;TYPE=HOME:;;" + n +
           " High Street;London;;N1 1AA;United Kingdom" + end +
           "NOTE:Met at the conference\\, talked about vCards." + end + "END:VCARD" + end;
}

// Cards until the book holds `size` octets.
std::string book(std::size_t size, const char *end = "\r\n")
{
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < size; ++i)
        bytes += card(i, end);
    return bytes;
}

std::string utf16(const std::string &ascii)
{
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

void write(const fs::path &path, const std::string &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The books, by name; the vdir book is marked.
struct Input
{
    std::string name;
    std::function<std::string(std::size_t size)> make;
    bool vdir = false;
};

const std::vector<Input> &inputs()
{
    static const std::vector<Input> all = {
        {"well-formed book (the peer)", [](std::size_t size) { return book(size); }},
        {"one card of x lines",
         [](std::size_t size) {
             std::string s = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:X;;;;\r\n";
             while (s.size() < size)
                 s += "x\n";
             return s + "END:VCARD\r\n";
         }},
        {"repeated BEGIN: lines",
         [](std::size_t size) {
             std::string s;
             while (s.size() < size)
                 s += "BEGIN:\n";
             return s;
         }},
        {"one card in a vdir",
         [](std::size_t size) {
             return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Big;;;;\r\nFN:Big\r\nNOTE:" + std::string(size, 'n') +
                    "\r\nEND:VCARD\r\n";
         },
         true},
        {"2.1 cards without END",
         [](std::size_t size) {
             std::string s;
             for (std::size_t i = 0; s.size() < size; ++i)
                 s += "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Card" + std::to_string(i) + "\r\n";
             return s;
         }},
        {"CR line ends", [](std::size_t size) { return book(size, "\r"); }},
        {"UTF-16", [](std::size_t size) { return utf16(book(size / 2)); }},
    };
    return all;
}

fs::path bookPath(const fs::path &dir, std::size_t i)
{
    return dir / std::to_string(i) / "book.vcf";
}

// A book of `count` small contacts (about 150 octets each), names in several scripts, a few
// without a given or a family name.
std::string smallContacts(std::size_t count)
{
    static const char *const given[] = {"Ann", "Bo", "Zoë", "Émile", "さくら", "Юлия", "Σοφία", "", "Ola", "Kwame"};
    static const char *const family[] = {"Lee", "Smith", "佐藤", "Иванова", "", "Nkosi", "García", "Öz", "Brown", "Dubois"};
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string g = given[i % 10];
        const std::string f = family[(i / 10) % 10];
        std::string fn = g.empty() || f.empty() ? g + f : g + " " + f;
        if (fn.empty())
            fn = "x";
        bytes += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bench-" + n + "\r\nN:" + f + ";" + g + ";;;\r\nFN:" + fn +
                 "\r\nTEL;TYPE=CELL:+1 555 " + n + "\r\nEMAIL:person" + n + "@example.org\r\nEND:VCARD\r\n";
    }
    return bytes;
}

std::size_t lineCount(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

// `pellumo list` and gnome-names, whole processes, on the same books.
int listNextToPeer(const fs::path &dir, const std::string &pellumoBinary = PELLUMO_BINARY)
{
    const std::size_t counts[] = {10000, 100000};
    std::printf("\n`pellumo list` next to gnome-names (the GNOME vCard parser reads every card's name; \"+sort\": "
                "and sorts them), whole process, best of 5\n");
    std::printf("%9s %6s | %9s %8s | %9s %8s | %9s | %7s %s | %9s\n", "contacts", "MB", "pellumo s", "peak MB",
                "peer s", "peak MB", "+sort s", "ratio", "(target: pellumo >= 4x as fast)", "vs +sort");
    int status = 0;
    for (const std::size_t count : counts) {
        const fs::path file = dir / ("small-" + std::to_string(count) + ".vcf");
        if (run(fs::read_symlink("/proc/self/exe"), {"--write-small", file.string(), std::to_string(count)}).status != 0)
            return 1;
        const std::vector<std::string> listArgs = {"list", "--address-book", "file:" + file.string()};
        const std::vector<std::string> peerArgs = {file.string()};
        const std::vector<std::string> sortedArgs = {"--sort", file.string()};
        // Both print one line a contact: checked once, outside the timed runs.
        const fs::path out = dir / "names.txt";
        const std::size_t listed = run(pellumoBinary, listArgs, out.c_str()).status == 0 ? lineCount(out) : 0;
        const std::size_t peered = run(GNOME_NAMES_BINARY, sortedArgs, out.c_str()).status == 0 ? lineCount(out) : 0;
        if (listed != count || peered != count) {
            std::printf("!! %zu contacts: pellumo list printed %zu names, gnome-names %zu\n", count, listed, peered);
            status = 1;
        }
        Measure pellumo;
        Measure peer;
        Measure sorted;
        for (int i = 0; i < 5; ++i) {
            keepBest(pellumo, run(pellumoBinary, listArgs));
            keepBest(peer, run(GNOME_NAMES_BINARY, peerArgs));
            keepBest(sorted, run(GNOME_NAMES_BINARY, sortedArgs));
        }
        const double ratio = peer.seconds / pellumo.seconds;
        std::printf("%9zu %6.1f | %9.3f %8.1f | %9.3f %8.1f | %9.3f | %6.2fx %-31s | %8.2fx\n", count,
                    double(fs::file_size(file)) / 1048576.0, pellumo.seconds, double(pellumo.peakKb) / 1024.0,
                    peer.seconds, double(peer.peakKb) / 1024.0, sorted.seconds, ratio,
                    ratio >= 4.0 ? "met" : "not met", sorted.seconds / pellumo.seconds);
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // `--write DIR SIZE`: writes the books. A process of its own, so that the memory it takes is not
    // counted for the children that the measuring process starts.
    if (argc == 4 && std::string(argv[1]) == "--write") {
        for (std::size_t i = 0; i < inputs().size(); ++i)
            write(bookPath(argv[2], i), inputs()[i].make(std::size_t(std::atof(argv[3]) * 1048576.0)));
        return 0;
    }
    // `--write-small FILE COUNT`: writes a book of small contacts (in a process of its own too).
    if (argc == 4 && std::string(argv[1]) == "--write-small") {
        write(argv[2], smallContacts(std::size_t(std::atol(argv[3]))));
        return 0;
    }
    char tmpl[] = "/tmp/pellumo-reading-bench-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    if ((argc == 2 || argc == 3) && std::string(argv[1]) == "--list-peer") {
        const int status = argc == 3 ? listNextToPeer(dir, argv[2]) : listNextToPeer(dir);
        fs::remove_all(dir);
        return status;
    }
    const std::string sizeMb = argc > 1 ? argv[1] : "20";
    if (run(fs::read_symlink("/proc/self/exe"), {"--write", dir.string(), sizeMb}).status != 0)
        return 1;

    std::printf("%-30s %8s | %9s %10s | %9s %10s\n", "input", "MB", "check s", "check MB", "list s", "list MB");
    for (std::size_t i = 0; i < inputs().size(); ++i) {
        const fs::path file = bookPath(dir, i);
        const std::string uri = inputs()[i].vdir ? "vdir:" + file.parent_path().string() : "file:" + file.string();
        const Measure check = best({"check", file.string()});
        const Measure list = best({"list", "--address-book", uri});
        std::printf("%-30s %8.1f | %9.2f %10.1f | %9.2f %10.1f\n", inputs()[i].name.c_str(),
                    double(fs::file_size(file)) / 1048576.0, check.seconds, double(check.peakKb) / 1024.0,
                    list.seconds, double(list.peakKb) / 1024.0);
    }
    const int status = listNextToPeer(dir);
    fs::remove_all(dir);
    return status;
}
