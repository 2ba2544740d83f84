#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

// The main of a benchmark program: an offscreen Qt application of type App (a QApplication where
// widgets are measured) at 96 dpi, then every registered benchmark.
template <typename App = QGuiApplication>
int runQtBenchmarks(int argc, char **argv)
{
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
