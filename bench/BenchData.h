#pragma once
// The data folder the benchmarks run on: the folder named by the environment
// variable MARVENDI_BENCH_DATA, else the full sample folder of the build tree
// (build/bin/Data1, made by the target sample_data_full). Ends with "/".
#include <QString>

QString BenchDataFolder();
