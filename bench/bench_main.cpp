// Entry point of marevo_bench: starts Qt without a display before any benchmark runs (text,
// fonts and images need a GUI application), keeps numbers in the C locale, then runs Google
// Benchmark with the remaining arguments.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QGuiApplication app(argc, argv);
    // Qt adopts the user's locale at start; file formats need the C locale for numbers.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
