// SPDX-FileCopyrightText: 2026 The Pellumo developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The start of `pellumo`'s subcommands, next to Evolution Data Server's addressbook-export --help
// measured in the same run (the floor). For each program: the libraries it loads (ldd), the
// dynamic loader's relocations and cycles (LD_DEBUG=statistics, least of five), and the best wall time of N
// runs (the programs taking turns) with its peak resident memory, of `--version`, `export --help` and `list`
// of a book of ten contacts. A second pellumo (an older build, say) is measured beside the first. Run it
// through tests/run-isolated.sh (fresh XDG directories, so that `list` may read):
//
//   tests/run-isolated.sh BUILD/bench/cli/bench_startup [--runs N] [OTHER_PELLUMO...]
//
// The children are started with posix_spawn from this small process, so that their peak memory is
// theirs and not that of a large parent.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr const char *kFloor = "/usr/libexec/evolution-data-server/addressbook-export";

struct Measure
{
    double seconds = 1e9;
    double peakMb = 0;
    int status = -1;
};

// Runs `command` with stdout to /dev/null and stderr to `err`; `environment` replaces environ.
Measure run(const std::vector<std::string> &command, const char *err = "/dev/null",
            char **environment = environ)
{
    std::vector<char *> argv;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Measure m;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment) == 0) {
        int status = 0;
        rusage usage = {};
        wait4(pid, &status, 0, &usage);
        m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m.peakMb = double(usage.ru_maxrss) / 1024.0;
        m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

std::string readAll(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The number after `label` in the loader's statistics (commas dropped); -1 when absent.
long long statistic(const std::string &text, const char *label)
{
    const std::size_t at = text.find(label);
    if (at == std::string::npos)
        return -1;
    std::string digits;
    for (std::size_t i = at + std::strlen(label); i < text.size() && text[i] != '\n'; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits += text[i];
        else if (!digits.empty() && text[i] != ',')
            break;
    }
    return digits.empty() ? -1 : std::atoll(digits.c_str());
}

int libraryCount(const std::string &program, const std::string &scratch)
{
    const std::string out = scratch + "/ldd.txt";
    const std::string command = "ldd '" + program + "' > '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return -1;
    int lines = 0;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        lines += line.find_first_not_of(" \t") != std::string::npos;
    return lines;
}

struct Row
{
    std::string name;
    std::vector<std::string> command;
    Measure best;
};

} // namespace

int main(int argc, char **argv)
{
    int runs = 20;
    std::vector<std::string> programs = {PELLUMO_BINARY};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            programs.emplace_back(argv[i]);
    }

    char tmpl[] = "/tmp/pellumo-startup-bench-XXXXXX";
    const std::string scratch = mkdtemp(tmpl);
    const std::string book = scratch + "/ten.vcf";
    {
        std::ofstream out(book, std::ios::binary);
        for (int i = 0; i < 10; ++i)
            out << "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u" << i << "\r\nN:Family" << i << ";Given" << i
                << ";;;\r\nFN:Given" << i << " Family" << i << "\r\nTEL:+1 555 000000" << i
                << "\r\nEND:VCARD\r\n";
    }

    std::vector<Row> rows;
    for (const std::string &program : programs) {
        rows.push_back({program + " --version", {program, "--version"}, {}});
        rows.push_back({program + " export --help", {program, "export", "--help"}, {}});
        rows.push_back(
            {program + " list (10 contacts)", {program, "list", "--address-book", "file:" + book}, {}});
    }
    if (access(kFloor, X_OK) == 0)
        rows.push_back({"addressbook-export --help (floor)", {kFloor, "--help"}, {}});
    else
        std::printf("(%s is missing: no floor)\n", kFloor);

    int status = 0;
    for (int i = 0; i < runs; ++i) {
        for (Row &row : rows) {
            const Measure m = run(row.command);
            if (m.status != 0) {
                std::printf("!! %s exited with %d\n", row.name.c_str(), m.status);
                status = 1;
            }
            if (m.seconds < row.best.seconds)
                row.best = m;
        }
    }

    std::vector<std::string> loaderEnvironment;
    for (char **e = environ; *e; ++e)
        loaderEnvironment.emplace_back(*e);
    loaderEnvironment.emplace_back("LD_DEBUG=statistics");
    std::vector<char *> loaderEnviron;
    for (std::string &e : loaderEnvironment)
        loaderEnviron.push_back(e.data());
    loaderEnviron.push_back(nullptr);

    std::printf("%-64s %5s %8s %11s %8s %8s\n", "command", "libs", "relocs", "loader Mcyc", "best ms",
                "peak MB");
    for (const Row &row : rows) {
        // The loader's cycles vary with the machine's load: the least of five runs.
        const std::string err = scratch + "/loader.txt";
        long long relocations = -1;
        long long cycles = -1;
        for (int i = 0; i < 5; ++i) {
            run(row.command, err.c_str(), loaderEnviron.data());
            const std::string statistics = readAll(err);
            relocations = statistic(statistics, "number of relocations:");
            const long long c = statistic(statistics, "total startup time in dynamic loader:");
            if (cycles < 0 || (c >= 0 && c < cycles))
                cycles = c;
        }
        std::printf("%-64s %5d %8lld %11.1f %8.1f %8.1f\n", row.name.c_str(),
                    libraryCount(row.command[0], scratch), relocations, double(cycles) / 1e6,
                    row.best.seconds * 1000.0, row.best.peakMb);
    }
    std::system(("rm -rf '" + scratch + "'").c_str());
    return status;
}
