// Measures the disk request server against a minimal baseline in one run: sequential
// DISK_OP_READ_AT throughput over a file in the page cache (64 KiB and 1 MiB requests) and
// DISK_OP_ECHO round trips per second. The two servers run side by side and are measured in turn,
// round after round; the median of the rounds is compared.
//
//   quorvane_bench.exe [rounds] [file size in MiB]

#include "bench_file.h"
#include "child_process.h"
#include "disk_client.h"
#include "winsock_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint16_t SERVER_PORT = 10100;
constexpr uint16_t BASELINE_PORT = 10110;
constexpr DWORD CONNECT_TIMEOUT_MS = 20000;
constexpr DWORD EXIT_TIMEOUT_MS = 10000;
constexpr DWORD EXIT_GRACE_MS = 5000;  // a server still running at the end, before it is terminated
constexpr uint32_t KIB = 1024;
constexpr uint32_t MIB = 1024 * KIB;
constexpr double ECHO_SECONDS = 1.0;  // each echo sample runs this long
constexpr int ECHO_BATCH = 100;       // echoes between looks at the clock
constexpr double TARGET_RATIO = 0.9;

class Stopwatch {
public:
    Stopwatch() {
        QueryPerformanceFrequency(&m_frequency);
        QueryPerformanceCounter(&m_start);
    }
    double Seconds() const {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return static_cast<double>(now.QuadPart - m_start.QuadPart) / static_cast<double>(m_frequency.QuadPart);
    }

private:
    LARGE_INTEGER m_frequency;
    LARGE_INTEGER m_start;
};

// One server under measurement: the connection to it and the handle of the file it opened.
struct Target {
    const char* name;
    DiskClient client;
    int32_t nHandle;
};

// Reads the whole file in `dwBlock` pieces; with `bVerify` every byte is compared with the pattern.
bool ReadWholeFile(Target& target, int64_t llFileSize, uint32_t dwBlock, bool bVerify) {
    for (int64_t llAt = 0; llAt < llFileSize; llAt += dwBlock) {
        const int64_t llExpected = std::min<int64_t>(dwBlock, llFileSize - llAt);
        int32_t nBytesRead = -1;
        if (!target.client.ReadAt(target.nHandle, llAt, dwBlock, nBytesRead) || nBytesRead != llExpected)
            return false;
        if (bVerify && !BenchDataFile::Matches(llAt, target.client.Data(), static_cast<size_t>(nBytesRead)))
            return false;
    }
    return true;
}

// MiB per second, or a negative value when a request failed.
double MeasureReadAt(Target& target, int64_t llFileSize, uint32_t dwBlock) {
    const Stopwatch stopwatch;
    if (!ReadWholeFile(target, llFileSize, dwBlock, false))
        return -1;
    return static_cast<double>(llFileSize) / MIB / stopwatch.Seconds();
}

// Round trips per second over about ECHO_SECONDS, or a negative value when an echo failed.
double MeasureEcho(Target& target) {
    const Stopwatch stopwatch;
    long long nEchoes = 0;
    double seconds = 0;
    do {
        for (int i = 0; i < ECHO_BATCH; ++i) {
            if (!target.client.Echo())
                return -1;
        }
        nEchoes += ECHO_BATCH;
        seconds = stopwatch.Seconds();
    } while (seconds < ECHO_SECONDS);
    return static_cast<double>(nEchoes) / seconds;
}

struct Figure {
    const char* name;
    const char* unit;
    uint32_t dwBlock;                // 0 for the echo
    std::vector<double> samples[2];  // server, baseline
};

double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

double Measure(Target& target, const Figure& figure, int64_t llFileSize) {
    return figure.dwBlock ? MeasureReadAt(target, llFileSize, figure.dwBlock) : MeasureEcho(target);
}

// Alternates the two targets, the order swapped every round so neither always goes first.
bool RunRounds(Target (&targets)[2], std::vector<Figure>& figures, int nRounds, int64_t llFileSize) {
    for (int round = 0; round < nRounds; ++round) {
        for (Figure& figure : figures) {
            for (int turn = 0; turn < 2; ++turn) {
                const int which = (round + turn) % 2;
                const double value = Measure(targets[which], figure, llFileSize);
                if (value < 0) {
                    std::fprintf(stderr, "%s: %s failed in round %d\n", targets[which].name, figure.name, round + 1);
                    return false;
                }
                figure.samples[which].push_back(value);
            }
        }
    }
    return true;
}

bool PrintFigures(const std::vector<Figure>& figures, int nRounds, int64_t llFileSize) {
    std::printf("Median of %d rounds; file of %lld MiB in the page cache\n", nRounds,
                static_cast<long long>(llFileSize / MIB));
    std::printf("%-16s %14s %14s %-20s %7s %s\n", "", "server", "baseline", "", "ratio", "");
    bool bAllMet = true;
    for (const Figure& figure : figures) {
        const double server = Median(figure.samples[0]);
        const double baseline = Median(figure.samples[1]);
        const double ratio = server / baseline;
        const bool bMet = ratio >= TARGET_RATIO;
        bAllMet = bAllMet && bMet;
        std::printf("%-16s %14.1f %14.1f %-20s %7.3f %s\n", figure.name, server, baseline, figure.unit, ratio,
                    bMet ? "ok" : "below 0.9");
        std::printf("%-16s %14.1f %14.1f %-20s (best of each)\n", "",
                    *std::max_element(figure.samples[0].begin(), figure.samples[0].end()),
                    *std::max_element(figure.samples[1].begin(), figure.samples[1].end()), "");
    }
    return bAllMet;
}

int ArgumentOr(int argc, char** argv, int index, int fallback) {
    return argc > index && std::atoi(argv[index]) > 0 ? std::atoi(argv[index]) : fallback;
}

// Asks the server to quit and reports an exit status other than 0.
void EndTarget(Target& target, ChildProcess& process) {
    DWORD dwExitCode = 0;
    if (!target.client.Quit() || !process.WaitForExit(EXIT_TIMEOUT_MS, dwExitCode))
        std::fprintf(stderr, "%s: did not end after the quit request\n", target.name);
    else if (dwExitCode != 0)
        std::fprintf(stderr, "%s: exit status %lu\n", target.name, dwExitCode);
}

}  // namespace

int main(int argc, char** argv) {
    const int nRounds = ArgumentOr(argc, argv, 1, 7);
    const int64_t llFileSize = int64_t{ArgumentOr(argc, argv, 2, 64)} * MIB;

    WinsockSession winsock;
    BenchDataFile file(llFileSize);
    if (!winsock.Started() || !file.Created()) {
        std::fprintf(stderr, "cannot start Winsock or write the data file\n");
        return 1;
    }
    ChildProcess serverProcess(L"quorvane_server_host.exe", 0, EXIT_GRACE_MS);
    ChildProcess baselineProcess(L"quorvane_bench_baseline.exe", 0, EXIT_GRACE_MS);
    for (const ChildProcess* process : {&serverProcess, &baselineProcess}) {
        if (!process->Started()) {
            std::fprintf(stderr, "%s\n", process->StartError().c_str());
            return 1;
        }
    }
    Target targets[2] = {{"server", DiskClient(SERVER_PORT, CONNECT_TIMEOUT_MS), -1},
                         {"baseline", DiskClient(BASELINE_PORT, CONNECT_TIMEOUT_MS), -1}};
    for (Target& target : targets) {
        target.nHandle = target.client.Connected() ? target.client.Open(file.Path()) : -1;
        // An untimed first pass checks every byte, so the timed ones measure correct answers.
        if (target.nHandle < 0 || !ReadWholeFile(target, llFileSize, MIB, true)) {
            std::fprintf(stderr, "%s: cannot connect, open or read the data file correctly\n", target.name);
            return 1;
        }
    }

    std::vector<Figure> figures = {{"READ_AT 64 KiB", "MiB/s", 64 * KIB, {}},
                                   {"READ_AT 1 MiB", "MiB/s", MIB, {}},
                                   {"ECHO", "round trips/s", 0, {}}};
    if (!RunRounds(targets, figures, nRounds, llFileSize))
        return 1;
    EndTarget(targets[0], serverProcess);
    EndTarget(targets[1], baselineProcess);
    return PrintFigures(figures, nRounds, llFileSize) ? 0 : 2;
}
